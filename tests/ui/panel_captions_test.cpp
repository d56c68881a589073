// SPDX-License-Identifier: GPL-3.0-or-later
// The panels show the fields' own words: every group box, caption, choice and module name the
// window shows for a field is the one its words give, on the control they name.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "image/field_captions.h"
#include "ui/window/main_window.h"

namespace zarvo {
namespace {

// The text a caption-bearing control shows: a label's, a group box's title, a button's.
QString shownCaption(const QWidget* w) {
    if (auto* label = qobject_cast<const QLabel*>(w)) return label->text();
    if (auto* box = qobject_cast<const QGroupBox*>(w)) return box->title();
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
    return {};
}

// The control that stands for a field (a radio group or mask by its first button).
QWidget* controlOf(const FieldControls& c) {
    if (c.lamp) return c.lamp;
    if (c.box) return c.box;
    if (c.list) return c.list;
    if (c.edit) return c.edit;
    if (c.label) return c.label;
    return c.buttons[0];
}

class PanelCaptions : public ::testing::Test {
protected:
    const FieldControlMap& fieldsOf(int module) const {
        return module == COMMON_FIELD ? window.CTRL->fields : window.DEV[module]->fields;
    }
    StripPanel* panelOf(int module) const {
        return module == COMMON_FIELD ? static_cast<StripPanel*>(window.CTRL) : window.DEV[module];
    }
    MainWindow window;
};

TEST_F(PanelCaptions, EveryFieldShowsItsOwnWordsOnTheControlsTheyName) {
    for (const FieldDesc& f : fieldTable()) {
        SCOPED_TRACE(controlName(f).toStdString());
        const FieldWords words = wordsOf(f);
        const FieldControls* controls = fieldsOf(f.module).find(f.id);
        ASSERT_NE(controls, nullptr);
        QWidget* control = controlOf(*controls);
        ASSERT_NE(control, nullptr);

        // The group box the control stands in, or the panel itself.
        QWidget* parent = control->parentWidget();
        if (words.group.isEmpty()) {
            EXPECT_EQ(parent, panelOf(f.module));
        } else {
            auto* group = qobject_cast<QGroupBox*>(parent);
            ASSERT_NE(group, nullptr);
            EXPECT_EQ(group->title(), words.group);
        }

        // The caption on the control that bears it; a relay lamp's is its option's line.
        if (!words.label.isEmpty()) {
            const auto named = panelOf(f.module)->findChildren<QWidget*>(words.label);
            ASSERT_EQ(named.size(), 1) << words.label.toStdString();
            const QString shown = shownCaption(named.front());
            if (f.id >= FieldId::RELAY1 && f.id <= FieldId::RELAY4) {
                EXPECT_EQ(words.caption, QStringLiteral("Реле «%1»").arg(shown));
            } else {
                EXPECT_EQ(words.caption, shown);
            }
        }

        const QStringList choices = choiceCaptions(f);
        if (controls->list) {
            QStringList items;
            for (int i = 0; i < controls->list->count(); ++i) items << controls->list->itemText(i);
            EXPECT_EQ(items, choices);
        }
        if (f.kind == FieldKind::RadioGroup || f.kind == FieldKind::MaskBoxes) {
            for (int c = 0; c < f.choiceCount; ++c) {
                ASSERT_NE(controls->buttons[c], nullptr);
                EXPECT_EQ(controls->buttons[c]->text(), choices[c]) << c;
            }
        }
    }
}

TEST_F(PanelCaptions, PanelsAreNamedAsTheirModules) {
    EXPECT_EQ(window.CTRL->CTRL_NAME->text(), moduleName(COMMON_FIELD));
    for (int k = 0; k < MODULE_COUNT; ++k) EXPECT_EQ(window.DEV[k]->NAME->text(), moduleName(k));
}

}  // namespace
}  // namespace zarvo
