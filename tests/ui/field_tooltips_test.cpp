// SPDX-License-Identifier: GPL-3.0-or-later
// Every control of a register field says what the field is and where it lives, in the field
// table's own words; every lamp says what its colours mean; the panels' own hints stay.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QLabel>
#include <vector>

#include "image/field_captions.h"
#include "image/field_tooltips.h"
#include "ui/widgets/lamp.h"
#include "ui/window/main_window.h"

namespace zarvo {
namespace {

// Every control registered for the field: a radio group's or a mask's buttons all.
std::vector<QWidget*> controlsOf(const FieldControls& c) {
    std::vector<QWidget*> all;
    for (QWidget* w : std::initializer_list<QWidget*>{c.lamp, c.box, c.list, c.edit, c.label})
        if (w) all.push_back(w);
    for (QAbstractButton* b : c.buttons)
        if (b) all.push_back(b);
    return all;
}

// A new lamp kind has to be added here as well, or the tooltip test will pass over its legend
// without failing.
bool isLamp(FieldKind kind) {
    return kind == FieldKind::ThreeStateLamp || kind == FieldKind::TwoStateLamp ||
           kind == FieldKind::FaultLamp || kind == FieldKind::CommandLamp;
}

// Each test reads the tooltips of a newly built window in which no image has been shown.
class FieldToolTips : public ::testing::Test {
protected:
    // COMMON_FIELD marks the fields of the common panel and has to be ruled out before module is
    // used as an index into DEV. The reference points into the window, so it is valid as long as
    // the fixture.
    const FieldControlMap& fieldsOf(int module) const {
        return module == COMMON_FIELD ? window.CTRL->fields : window.DEV[module]->fields;
    }
    MainWindow window;
};

TEST_F(FieldToolTips, EveryControlOfEveryFieldSaysWhatItIsAndWhereItLives) {
    int controls = 0;
    for (const FieldDesc& f : fieldTable()) {
        SCOPED_TRACE(controlName(f).toStdString());
        const FieldWords words = wordsOf(f);
        // Needed before the checks below: QString::contains is true for an empty string, so a
        // field without a description would pass for each tooltip.
        ASSERT_FALSE(words.description.isEmpty());
        const FieldControls* registered = fieldsOf(f.module).find(f.id);
        ASSERT_NE(registered, nullptr);
        const std::vector<QWidget*> all = controlsOf(*registered);
        // With no controls the loop below would run zero times and the field would count as
        // checked.
        ASSERT_FALSE(all.empty());
        for (QWidget* control : all) {
            ++controls;
            const QString tip = control->toolTip();
            EXPECT_TRUE(tip.contains(words.description))
                << control->objectName().toStdString() << ": " << tip.toStdString();
            EXPECT_TRUE(tip.contains(fieldLocation(f)))
                << control->objectName().toStdString() << ": " << tip.toStdString();
            if (isLamp(f.kind)) {
                EXPECT_TRUE(tip.contains(lampLegend(f.kind))) << tip.toStdString();
            }
        }
    }
    // Each field gave at least one control, so a larger total proves that some field gave several.
    // It would fail if controlsOf dropped the buttons of groups and masks.
    EXPECT_GT(controls, int(fieldTable().size())) << "the choices' buttons are counted too";
}

// Each lamp names every colour it can show, gray (no data) included.
TEST_F(FieldToolTips, LampsGiveTheirColoursMeanings) {
    struct Row {
        FieldKind kind;
        std::vector<const char*> colours;
    };
    // The first colour is capitalised because contains() is case-sensitive. Only the three-state
    // lamp lists all four colours; the fault lamp has no red, and the two-state and command lamps
    // have no yellow.
    const Row rows[] = {
        {FieldKind::ThreeStateLamp, {"Зелёный", "красный", "жёлтый", "серый"}},
        {FieldKind::TwoStateLamp, {"Зелёный", "красный", "серый"}},
        {FieldKind::FaultLamp, {"Зелёный", "жёлтый", "серый"}},
        {FieldKind::CommandLamp, {"Зелёный", "красный", "серый"}},
    };
    for (const Row& row : rows) {
        const QString legend = lampLegend(row.kind);
        for (const char* colour : row.colours)
            EXPECT_TRUE(legend.contains(QString::fromUtf8(colour))) << legend.toStdString();
    }
    // A kind that is not a lamp has no legend, so a check box's tooltip gains no colour words.
    EXPECT_TRUE(lampLegend(FieldKind::CheckBox).isEmpty());
    const QString online = window.CTRL->ONLINE->toolTip();
    EXPECT_TRUE(online.contains("Зелёный") && online.contains("жёлтый")) << online.toStdString();
}

// Compares the whole text, not a part of it, so a field description appended to the button's hint
// would fail.
TEST_F(FieldToolTips, ThePanelsOwnHintsStay) {
    EXPECT_EQ(window.CTRL->MIN->toolTip(), "Свернуть");
    for (const ModulePanel* panel : window.DEV) EXPECT_EQ(panel->MIN->toolTip(), "Свернуть");
}

}  // namespace
}  // namespace zarvo
