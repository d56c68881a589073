// SPDX-License-Identifier: GPL-3.0-or-later
// The JSON of `zarvo-dat show` against the window: for random showable images, every field
// says what its control in the window shows after ShowImage, with the control's own caption.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <set>

#include "dat/dat_meaning.h"
#include "dat/dat_render.h"
#include "support/showable_image.h"
#include "ui/bindings/field_bindings.h"
#include "ui/widgets/lamp.h"
#include "ui/window/main_window.h"

namespace zarvo::dat {
namespace {

// Presents an image as a file read in full: length and size are both IMAGE_SIZE, so no register
// lies past the end, which is what lets expectShown demand inFile.
DatFile fileOf(const Image& image) {
    DatFile file;
    file.path = QStringLiteral("shown.dat");
    file.image = image;
    file.length = IMAGE_SIZE;
    file.size = IMAGE_SIZE;
    return file;
}

// Linear search by control name, the same key the JSON carries in "field". The pointer leads into
// the table that fieldTable() hands out, so that table has to outlive the call; null means no such
// field.
const FieldDesc* fieldNamed(const QString& key) {
    for (const FieldDesc& f : fieldTable()) {
        if (controlName(f) == key) return &f;
    }
    return nullptr;
}

class ShowAgainstWindow : public ::testing::Test {
protected:
    MainWindow window;
    // Built on the window, so it has to be declared after it: members are constructed in this
    // order and destroyed in reverse.
    FieldBindings bindings{window};

    // Searches the whole child tree by object name and class, so a control of another class under
    // that name counts as missing. A miss is recorded as a non-fatal failure and gives null; a
    // caller that dereferences the result needs the name to exist.
    template <class Control>
    Control* control(const QString& name) {
        auto* found = window.findChild<Control*>(name);
        if (!found) ADD_FAILURE() << "no control " << name.toStdString();
        return found;
    }

    // The text a caption-bearing control shows: a label's, a group box's title, a button's.
    QString captionText(const QString& name) {
        // Looked up as a plain QWidget because the caller knows only the name; the casts then find
        // the class. qobject_cast of null is null, so a missing control ends in the empty text.
        QWidget* w = control<QWidget>(name);
        if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
        if (auto* box = qobject_cast<QGroupBox*>(w)) return box->title();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
        return {};
    }

    // A failed ASSERT leaves only this helper, and the caller goes on to its next field.
    void expectShown(const QJsonObject& f) {
        const QString key = f["field"].toString();
        const QString value = f["value"].toString();
        SCOPED_TRACE(key.toStdString());
        ASSERT_TRUE(f["inFile"].toBool());
        if (f.contains("label")) {
            EXPECT_TRUE(f["caption"].toString().contains(captionText(f["label"].toString())))
                << f["caption"].toString().toStdString();
        }
        const QString kind = f["kind"].toString();
        if (kind == "lamp") {
            EXPECT_STREQ(lampColorName(control<Lamp>(key)->color()),
                         f["lamp"].toString().toLatin1().constData());
        } else if (kind == "check") {
            EXPECT_EQ(control<QCheckBox>(key)->isChecked(), f["checked"].toBool());
        } else if (kind == "radio") {
            ASSERT_TRUE(f["control"].isString()) << "a showable value checks a button";
            // The button comes from "control"; the key of a radio field is not used to find it,
            // unlike that of a lamp or a list.
            auto* button = control<QAbstractButton>(f["control"].toString());
            EXPECT_TRUE(button->isChecked());
            EXPECT_EQ(button->text(), value);
        } else if (kind == "list") {
            EXPECT_EQ(control<QComboBox>(key)->currentText(), value);
        } else if (kind == "edit") {
            EXPECT_EQ(control<QLineEdit>(key)->text(), value);
        } else if (kind == "label") {
            EXPECT_EQ(control<QLabel>(key)->text(), value);
        } else if (kind == "mask") {
            // "boxes" names just the checked boxes, so the descriptor's choiceCount is needed to
            // visit the unchecked ones too.
            const FieldDesc* desc = fieldNamed(key);
            ASSERT_NE(desc, nullptr);
            const QJsonArray boxes = f["boxes"].toArray();
            QStringList captions;
            for (int box = 0; box < desc->choiceCount; ++box) {
                auto* check = control<QCheckBox>(controlName(*desc, box));
                EXPECT_EQ(check->isChecked(), boxes.contains(controlName(*desc, box)))
                    << controlName(*desc, box).toStdString();
                // Captions gather in box order, and the value must keep that order: with boxes 0
                // and 2 checked it is their two captions joined by a comma and a space.
                if (check->isChecked()) captions << check->text();
            }
            EXPECT_EQ(captions.isEmpty() ? QStringLiteral("нет") : captions.join(", "), value);
        } else {
            EXPECT_EQ(kind, "register");
            // isNull() is true for a JSON null but not for an absent key, so "control" has to be
            // present and null.
            EXPECT_TRUE(f["control"].isNull());
        }
    }
};

TEST_F(ShowAgainstWindow, EveryFieldIsWhatItsControlShowsAfterShowImage) {
    std::mt19937 rng(20260113);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        const Image image = test::showableImage(rng);
        // One window serves all 60 rounds, so ShowImage must replace whatever the previous image
        // left in the controls.
        bindings.ShowImage(image);
        const QJsonObject json = showJson(describe(fileOf(image)));

        const QJsonArray modules = json["modules"].toArray();
        ASSERT_EQ(modules.size(), MODULE_COUNT);
        for (int k = 0; k < MODULE_COUNT; ++k) {
            const QJsonObject m = modules[k].toObject();
            const QString s = QStringLiteral("_%1").arg(k);
            EXPECT_EQ(captionText("NAME" + s), m["name"].toString());
            EXPECT_EQ(control<QComboBox>("Ut" + s)->currentText(),
                      m["type"].toObject()["text"].toString());
            EXPECT_EQ(m["used"].toBool(), driveTypeCodeOf(image, k) != 0);
            if (!m["used"].toBool()) {
                EXPECT_FALSE(m.contains("fields")) << "an idle module is one line";
                continue;
            }
            std::set<QString> described, inTable;
            for (const QJsonValue& f : m["fields"].toArray()) {
                expectShown(f.toObject());
                // Register entries have no control, so they stay out of the comparison with the
                // table's control names.
                if (f.toObject()["kind"] != "register") described.insert(f["field"].toString());
            }
            for (const FieldDesc& f : fieldTable()) {
                if (f.module == k) inTable.insert(controlName(f));
            }
            EXPECT_EQ(described, inTable) << "every field of the module, once";
        }
        for (const QJsonValue& f : json["common"].toObject()["fields"].toArray())
            expectShown(f.toObject());
    }
}

}  // namespace
}  // namespace zarvo::dat
