// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>

#include <random>

#include "image/field_codec.h"
#include "image/field_table.h"
#include "image/list_items.h"
#include "ui/bindings/field_bindings.h"
#include "ui/bindings/indication.h"
#include "ui/widgets/limited_line_edit.h"
#include "ui/window/main_window.h"

#include "support/case_name.h"
#include "support/showable_image.h"

// Tests how FieldBindings carries a register image to the main window's controls and back.
// ShowImage fills the controls, CollectImage writes their state into an image, and the onCommit
// handler receives single changes as register, bits and value. The fixture owns the window and
// reads or operates controls by object name. Random images check the general rules, and tables of
// rows check chosen values. What a control held before can decide what is collected, so several
// tests show two images in turn or collect into an image that differs from the shown one.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << text.toStdString();
}

namespace zarvo {
namespace {

using Bytes = std::vector<std::pair<int, std::uint8_t>>;

// Each test gets a fresh window, so nothing held by a control passes from one test or table row to
// the next.
class FieldBindingsTest : public ::testing::Test {
protected:
    // Must stay declared before bindings: members are built in declaration order and destroyed in
    // reverse, so the window exists when bindings is given it and outlives it.
    MainWindow window;
    FieldBindings bindings{window};

    // A missing name is recorded as a failure but the test runs on with a null pointer.
    // qobject_cast turns null into null, so state() then answers "?" and operate() does nothing.
    QWidget* control(const QString& name) {
        QWidget* w = window.findChild<QWidget*>(name);
        if (!w) ADD_FAILURE() << "no control " << name.toStdString();
        return w;
    }

    // What a control shows, as text: lamp colour, 1/0 for buttons, the list's item ("-" for
    // none), an edit field's or label's text.
    QString state(const QString& name) {
        QWidget* w = control(name);
        if (auto* lamp = qobject_cast<Lamp*>(w)) {
            // Indexed by the numeric value of LampColor, so the order of the words must follow the
            // enum: gray 0, green 1, red 2, yellow 3.
            static const char* const colours[] = {"gray", "green", "red", "yellow"};
            return colours[static_cast<int>(lamp->color())];
        }
        // Check boxes and radio buttons both derive from QAbstractButton, so one branch reads
        // both.
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            return button->isChecked() ? "1" : "0";
        // An index below 0 means that no item is selected, as after showing a register value that
        // the list has no item for.
        if (auto* list = qobject_cast<QComboBox*>(w)) {
            return list->currentIndex() < 0 ? "-" : list->currentText();
        }
        if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
        if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
        return "?";
    }

    // The operator's change: a text typed, a box or button set ("1"/"0"), an item chosen.
    void operate(const QString& name, const QString& value) {
        QWidget* w = control(name);
        // Selecting everything first makes insert() replace the old text. With an empty value the
        // insert just deletes the selection, which is how the "delay empty" row clears its field.
        if (auto* entry = qobject_cast<LimitedLineEdit*>(w)) {
            entry->selectAll();
            entry->insert(value);  // past the typed limit: the conversion is what is tested
            entry->commit();
        }
        // Only the exact text "1" checks the button. Checking one that is already checked changes
        // nothing, so rows that need a real change in a radio group go through another button
        // first.
        if (auto* button = qobject_cast<QAbstractButton*>(w)) button->setChecked(value == "1");
        // The value is the item's row, not its text or its register code: "22" for Ut_6 picks row
        // 22, which is stored as type 55.
        if (auto* list = qobject_cast<QComboBox*>(w)) list->setCurrentIndex(value.toInt());
    }

    // Builds an image from pairs of byte offset and value. Bytes not named stay 0, and if an
    // offset is named twice the later value stands.
    static Image imageOf(const Bytes& bytes) {
        Image image{};
        for (const auto& [at, value] : bytes) image[static_cast<std::size_t>(at)] = value;
        return image;
    }

    // Sends a press and a release straight to the widget with Shift held. The release lies at
    // another point than the press, so a lamp that reacts has to do so without regard to the
    // position or the modifier key. sendEvent delivers before it returns, so the events can live
    // on the stack.
    void release(QWidget* w, Qt::MouseButton button) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(6, 6), w->mapToGlobal(QPointF(6, 6)),
                          button, button, Qt::ShiftModifier);
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(40, 40), w->mapToGlobal(QPointF(40, 40)),
                       button, Qt::NoButton, Qt::ShiftModifier);
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &up);
    }
};

// Shown from two images, the controls give the settings' collected bits back and keep every
// other bit; what no control collects (faults, inputs, module states, command lamps, the
// version) is what the controller's image says, a fault's yellow over a switched output too.
TEST_F(FieldBindingsTest, CollectAfterShowGivesBackEveryCollectedBitOfTheSettingsAndKeepsTheRest) {
    // A fixed seed repeats the same sequence of images on each run, so the round named in a
    // failure can be reached again.
    std::mt19937 rng(20261230);
    // Drawn as int because the standard does not allow uniform_int_distribution over 8-bit
    // character types; the cast below narrows the result.
    std::uniform_int_distribution<int> byte(0, 255);
    const Image collected = collectedBits();
    for (int round = 0; round < 300; ++round) {
        // Two independent images, so a value taken from the wrong one shows up as a difference.
        // Both come from showableImage because the comparison with setting needs control states
        // that can stand for its values.
        const Image setting = test::showableImage(rng);
        const Image device = test::showableImage(rng);
        Image target;
        // The target starts with random bytes instead of zeros, so bits that should be kept can be
        // told from bits written as 0.
        for (auto& b : target) b = static_cast<std::uint8_t>(byte(rng));
        const Image before = target;
        bindings.ShowImage(device, setting);
        bindings.CollectImage(target);
        for (int i = 0; i < IMAGE_SIZE; ++i) {
            // The mask splits each byte in two: bits inside it must now equal the setting, bits
            // outside it must equal what the target held before. With mask 0xC0 the upper two bits
            // are compared with setting and the lower six with before.
            const std::uint8_t mask = collected[static_cast<std::size_t>(i)];
            ASSERT_EQ(target[i] & mask, setting[i] & mask) << "round " << round << " byte " << i;
            // mask is promoted to int, so ~mask also has the bits above the byte set. The 0xFF
            // limits the comparison to the byte: for mask 0xC0, 0x3F is left.
            ASSERT_EQ(target[i] & ~mask & 0xFF, before[i] & ~mask & 0xFF)
                << "round " << round << " byte " << i;
        }
        // Lamps are checked in the same round, against the colour worked out directly from both
        // images. Other kinds of field are passed over here, as the byte comparison covers their
        // collected bits.
        for (const FieldDesc& f : fieldTable()) {
            const bool lamp = f.kind == FieldKind::ThreeStateLamp ||
                              f.kind == FieldKind::TwoStateLamp || f.kind == FieldKind::FaultLamp ||
                              f.kind == FieldKind::CommandLamp;
            if (!lamp) continue;
            ASSERT_EQ(static_cast<Lamp*>(control(controlName(f)))->color(),
                      lampColorOf(device, setting, f))
                << controlName(f).toStdString();
            // For a lamp that is not collected, the colour from both images must equal the colour
            // from the device image alone, so the setting has no say in it.
            if (!f.collected()) {
                ASSERT_EQ(lampColorOf(device, setting, f), lampColorOf(device, f))
                    << controlName(f).toStdString();
            }
        }
        // The two images hold independent version registers, so this also shows that the label
        // reads the device's and not the setting's.
        ASSERT_EQ(state("VER"), textOf(device, fieldOf(FieldId::VER, COMMON_FIELD)));
    }
}

// Random images with no regard for what the controls can show: each register is random, small
// (list items, modes), all ones or only a low byte, so both showable and unshowable values of
// every field come up.
Image arbitraryImage(std::mt19937& rng) {
    std::uniform_int_distribution<int> word(0, 0xFFFF);
    std::uniform_int_distribution<int> kind(0, 3);
    Image image{};
    for (int reg = 0; reg < IMAGE_SIZE / 2; ++reg) {
        // One draw gives four candidates and a second draw picks among them. For w = 0x1234 they
        // are 0x1234, 0x0004, 0xFFFF and 0x0034. The small and low-byte forms matter because a
        // plain 16-bit draw would seldom hit a list item.
        const int w = word(rng);
        const int values[] = {w, w & 0x7, 0xFFFF, w & 0xFF};
        setRegisterValue(image, reg, static_cast<std::uint16_t>(values[kind(rng)]));
    }
    return image;
}

// Collection never invents a write: whatever the controller holds, showing it and collecting
// it back changes nothing, whatever the controls showed before.
TEST_F(FieldBindingsTest, ShowThenCollectGivesEveryImageBackBitForBit) {
    std::mt19937 rng(8);
    for (int round = 0; round < 400; ++round) {
        // The controls are not reset between rounds, so each image is shown over what the previous
        // one left. A value that cannot be shown must therefore not be replaced by an old control
        // state.
        const Image shown = arbitraryImage(rng);
        const Image device = arbitraryImage(rng);
        bindings.ShowImage(device, shown);
        // Collected into a copy of what was shown, so bits that the collection leaves alone are
        // already right and a difference can come only from a write.
        Image set = shown;
        bindings.CollectImage(set);
        for (int i = 0; i < IMAGE_SIZE; ++i) {
            // Bytes are reported with their register, i / 2, since each register takes two bytes.
            ASSERT_EQ(set[i], shown[i])
                << "round " << round << " byte " << i << " register " << i / 2;
        }
    }
}

// Nothing the display does is an operator's change: a refresh hands nothing on.
TEST_F(FieldBindingsTest, ADisplayCommitsNothing) {
    int commits = 0;
    bindings.onCommit([&](int, std::uint16_t, std::uint16_t) { ++commits; });
    std::mt19937 rng(9);
    for (int round = 0; round < 50; ++round)
        bindings.ShowImage(arbitraryImage(rng), arbitraryImage(rng));
    EXPECT_EQ(commits, 0);
}

// An operator's change over an arbitrary image sets exactly the changed field's bits.
struct OperatorChange {
    const char* title;
    // Control names and values as operate() takes them, applied in this order.
    std::vector<std::pair<const char*, const char*>> operated;
    // A register number, not a byte offset: register 48 takes bytes 96 and 97.
    int reg;
    std::uint16_t bits;   // the register bits the change sets
    // Must lie inside bits. The tests OR it in unmasked, so a bit outside would alter the expected
    // value of a neighbouring field.
    std::uint16_t value;  // their value after it
};

// googletest finds this overload by argument type and prints the title where it would otherwise
// dump the struct's bytes.
void PrintTo(const OperatorChange& c, std::ostream* os) {
    *os << c.title;
}

// Joins the fixture with the row type, so that each row runs through both TEST_P bodies below, one
// checking collection and the other the commits.
class OperatorChanges : public FieldBindingsTest,
                        public ::testing::WithParamInterface<OperatorChange> {};

// Shows a random image, makes the row's changes and collects into a copy of the image. The
// register is then computed without the controls and the whole image compared, so a change that
// spills into another register fails as well.
TEST_P(OperatorChanges, ChangeExactlyTheirBits) {
    const OperatorChange& c = GetParam();
    std::mt19937 rng(80);
    for (int round = 0; round < 60; ++round) {
        const Image shown = arbitraryImage(rng);
        bindings.ShowImage(shown);
        for (const auto& [name, value] : c.operated)
            operate(QString::fromLatin1(name), QString::fromUtf8(value));
        Image set = shown;
        bindings.CollectImage(set);
        Image expected = shown;
        // Clears the field's bits and puts in the new value. For "monitoring on", bits 0x0080 and
        // value 0, a shown 0x00F7 becomes 0x0077.
        setRegisterValue(
            expected, c.reg,
            static_cast<std::uint16_t>((registerValue(shown, c.reg) & ~c.bits) | c.value));
        for (int i = 0; i < IMAGE_SIZE; ++i)
            ASSERT_EQ(set[i], expected[i]) << "round " << round << " byte " << i;
    }
}

// The same changes as the window hands them on, one field at a time: applied to the shown
// image they give the same register.
TEST_P(OperatorChanges, AreHandedOnAsTheyAreMadeWithTheirBitsOnly) {
    const OperatorChange& c = GetParam();
    std::mt19937 rng(81);
    for (int round = 0; round < 30; ++round) {
        const Image shown = arbitraryImage(rng);
        bindings.ShowImage(shown);
        // CollectImage is not called in this test: set is brought up to date by the commits alone,
        // which checks that path by itself.
        Image set = shown;
        int commits = 0;
        // Folds each change into set in the order it arrives. In "contacts NO" R_6 is operated
        // before NO_6, so the later change must win and leave 0x0200 within the bits 0x0300.
        bindings.onCommit([&](int reg, std::uint16_t bits, std::uint16_t value) {
            ++commits;
            setRegisterValue(
                set, reg,
                static_cast<std::uint16_t>((registerValue(set, reg) & ~bits) | (value & bits)));
        });
        for (const auto& [name, value] : c.operated)
            operate(QString::fromLatin1(name), QString::fromUtf8(value));
        // The handler refers to set and commits, which end with this round, while the next round
        // shows an image before it installs a new handler. Without the reset that call would run
        // with a handler pointing at dead variables.
        bindings.onCommit(nullptr);
        Image expected = shown;
        setRegisterValue(
            expected, c.reg,
            static_cast<std::uint16_t>((registerValue(shown, c.reg) & ~c.bits) | c.value));
        // Compares all bytes and not just the row's register, so a commit naming a wrong register
        // is caught.
        for (int i = 0; i < IMAGE_SIZE; ++i)
            ASSERT_EQ(set[i], expected[i]) << "round " << round << " byte " << i;
    }
}

// Module 6's configuration is register 48, that is 8 * 6, and its start and blocking masks are
// registers 102 and 112. Some bits are inverted: unchecking O3_6 sets 0x1000, and checking Cd_6
// clears 0x0080. The contact and master mode rows first check another button, because a group
// shown mode 3 keeps its old button, and checking that one again would be no change.
INSTANTIATE_TEST_SUITE_P(
    Rows, OperatorChanges,
    ::testing::Values(
        OperatorChange{"address typed", {{"ADR", "5"}}, 80, 0xFFFF, 5},
        OperatorChange{"speed chosen", {{"SPD", "2"}}, 81, 0xFFFF, 2},
        OperatorChange{"time-out typed", {{"DEL", "5000"}}, 83, 0xFFFF, 5000},
        OperatorChange{"panel chosen", {{"PANEL", "3"}}, 84, 0xFFFF, 3},
        OperatorChange{"delay typed", {{"TD2_6", "65535"}}, 54, 0xFFFF, 0xFFFF},
        OperatorChange{"drive type chosen", {{"Ut_6", "22"}}, 48, 0x003F, 55},
        OperatorChange{"two drives", {{"TWO_6", "1"}}, 48, 0x0040, 0x0040},
        OperatorChange{"monitoring on", {{"Cd_6", "1"}}, 48, 0x0080, 0},
        OperatorChange{"contacts NO", {{"R_6", "1"}, {"NO_6", "1"}}, 48, 0x0300, 0x0200},
        OperatorChange{"option unchecked", {{"O3_6", "0"}}, 48, 0x1000, 0x1000},
        OperatorChange{"master mode CSNZ", {{"CSR", "1"}, {"CSNZ", "1"}}, 0, 0xC000, 0x4000},
        OperatorChange{"start box checked", {{"FIN3_6", "1"}}, 102, 0x0008, 0x0008},
        OperatorChange{"start box A unchecked", {{"FINA_6", "0"}}, 102, 0x0400, 0},
        OperatorChange{"blocking box checked", {{"BIN9_6", "1"}}, 112, 0x0200, 0x0200}),
    test::CaseName());

// Addresses bytes, where OperatorChange addresses registers. The even offset holds the high byte:
// 1 at 56 and 2 at 57 make register 28 equal to 258. An empty list skips its step.
struct EdgeCase {
    const char* title;
    Bytes previous;  // shown first, when the case depends on what the controls held
    // Offsets that are not listed are 0 in the shown image, not left over from previous.
    Bytes shown;
    // Has the same type as expectedStates, and the rows are filled by position, so swapping the
    // two members would still compile and quietly turn expectations into operations.
    std::vector<std::pair<const char*, const char*>> operated;
    std::vector<std::pair<const char*, const char*>>
        expectedStates;       // after show, before operating
    // Only the listed bytes are compared, so a row has to name each byte it cares about, both
    // halves of a register included.
    Bytes expectedCollected;  // collected into a copy of the shown image
};

// Names the row by its title in googletest's output.
void PrintTo(const EdgeCase& c, std::ostream* os) {
    *os << c.title;
}

class FieldEdgeCases : public FieldBindingsTest, public ::testing::WithParamInterface<EdgeCase> {};

// Runs a row in a fixed order: previous image, shown image, check of the states, operator's
// changes, collection. The states are read before operating, so they describe the display alone.
TEST_P(FieldEdgeCases, ShowAndCollect) {
    const EdgeCase& c = GetParam();
    // With no previous bytes the controls stay as the window built them. Showing an all-zero image
    // instead would already select buttons and items, and so change what a group holds.
    if (!c.previous.empty()) bindings.ShowImage(imageOf(c.previous));
    const Image shown = imageOf(c.shown);
    bindings.ShowImage(shown);
    for (const auto& [name, expected] : c.expectedStates) {
        EXPECT_EQ(state(QString::fromLatin1(name)), QString::fromUtf8(expected)) << name;
    }
    for (const auto& [name, value] : c.operated)
        operate(QString::fromLatin1(name), QString::fromUtf8(value));
    // Starting from the shown image makes a kept value visible: with "12a" typed over a delay,
    // bytes 56 and 57 still read 9 and 7.
    Image set = shown;
    bindings.CollectImage(set);
    for (const auto& [at, value] : c.expectedCollected) EXPECT_EQ(set[at], value) << "byte " << at;
}

// Text that is not accepted leaves the register as it was: ADR takes 1 and 127 but not 0 or 128,
// DEL takes 5000 (19 * 256 + 136) but not 0 or 5001. A delay of -1 is stored as 255. Mask bits
// past the boxes survive a change: 0xF805 with FINA checked becomes 0xFC05. The version prints its
// low byte as two decimal digits, so 0x030C reads 3.12. A mode of 3 has no button, so the group
// keeps the earlier one and the bits stay until another is chosen.
INSTANTIATE_TEST_SUITE_P(
    Rows, FieldEdgeCases,
    ::testing::Values(
        EdgeCase{"type 0xE5",
                 {},
                 {{49, 0xE5}},
                 {},
                 {{"Ut_3", "037 реверсивный клапан НО Вх.5"},
                  {"TWO_3", "1"},
                  {"ONE_3", "0"},
                  {"Cd_3", "0"}},
                 {{49, 0xE5}}},
        EdgeCase{"type without an item is kept",
                 {{49, 0x45}},
                 {{49, 0x09}},
                 {{"ONE_3", "1"}},
                 {{"Ut_3", "-"}, {"Cd_3", "1"}},
                 {{49, 0x09}}},
        EdgeCase{"type chosen from no item", {}, {{49, 0x09}}, {{"Ut_3", "22"}}, {}, {{49, 55}}},
        EdgeCase{"contacts 0x3C",
                 {},
                 {{48, 0x3C}},
                 {},
                 {{"R_3", "1"}, {"O1_3", "0"}, {"O2_3", "0"}, {"O3_3", "0"}, {"O4_3", "0"}},
                 {{48, 0x3C}}},
        EdgeCase{"contacts 0x02",
                 {},
                 {{48, 0x02}},
                 {},
                 {{"NO_3", "1"}, {"O1_3", "1"}, {"O2_3", "1"}, {"O3_3", "1"}, {"O4_3", "1"}},
                 {{48, 0x02}}},
        EdgeCase{"contact mode 3 keeps the group and its bits",
                 {{48, 0x01}},
                 {{48, 0xC3}},
                 {},
                 {{"NZ_3", "1"}, {"R_3", "0"}},
                 {{48, 0xC3}}},
        EdgeCase{"contact mode 3, then chosen",
                 {{48, 0x01}},
                 {{48, 0x03}},
                 {{"R_3", "1"}},
                 {},
                 {{48, 0x00}}},
        EdgeCase{"contact mode 3, chosen away and back to the held button",
                 {{48, 0x01}},
                 {{48, 0x03}},
                 {{"R_3", "1"}, {"NZ_3", "1"}},
                 {},
                 {{48, 0x01}}},
        EdgeCase{"master mode 3, chosen away and back",
                 {{0, 0x40}},
                 {{0, 0xC0}},
                 {{"CSNO", "1"}, {"CSNZ", "1"}},
                 {},
                 {{0, 0x40}}},
        EdgeCase{"master 0x80", {}, {{0, 0x80}}, {}, {{"CSNO", "1"}, {"R_0", "1"}}, {{0, 0x80}}},
        EdgeCase{"master 0xC0 keeps CSNZ",
                 {{0, 0x40}},
                 {{0, 0xC0}},
                 {},
                 {{"CSNZ", "1"}, {"CSR", "0"}, {"CSNO", "0"}},
                 {{0, 0xC0}}},
        EdgeCase{"master CSNZ, R_0, options checked",
                 {},
                 {{0, 0xBE}},
                 {{"CSNZ", "1"},
                  {"R_0", "1"},
                  {"O1_0", "1"},
                  {"O2_0", "1"},
                  {"O3_0", "1"},
                  {"O4_0", "1"}},
                 {},
                 {{0, 0x40}}},
        EdgeCase{"register 2 = 0x3300",
                 {},
                 {{4, 0x33}, {36, 0x33}},
                 {},
                 {{"CS1", "red"},
                  {"CS2", "red"},
                  {"CU1", "red"},
                  {"CU2", "red"},
                  {"IN1_0", "green"},
                  {"IN5_0", "green"},
                  {"IN1_2", "green"},
                  {"IN5_2", "green"},
                  {"STATE_2", "green"}},
                 {}},
        EdgeCase{"STATE_3 with register 25 = 4",
                 {},
                 {{51, 4}},
                 {},
                 {{"STATE_3", "yellow"},
                  {"OUT1_3", "green"},
                  {"OUT2_3", "green"},
                  {"IN1_3", "green"},
                  {"IN5_3", "green"},
                  {"CS1", "green"},
                  {"STATE_0", "green"}},
                 {}},
        EdgeCase{
            "register 1 = 4", {}, {{3, 4}}, {}, {{"CS1", "yellow"}, {"STATE_0", "yellow"}}, {}},
        EdgeCase{"output on with its fault keeps running",
                 {},
                 {{83, 1}, {87, 1}},
                 {},
                 {{"OUT1_5", "yellow"}, {"STATE_5", "yellow"}},
                 {{87, 1}}},
        EdgeCase{"output off with its fault stays off",
                 {},
                 {{83, 2}, {87, 0}},
                 {},
                 {{"OUT2_5", "yellow"}},
                 {{87, 0}}},
        EdgeCase{"delay shown", {}, {{56, 1}, {57, 2}}, {}, {{"TD1_3", "258"}}, {{56, 1}, {57, 2}}},
        EdgeCase{"delay 258", {}, {{58, 9}}, {{"TP1_3", "258"}}, {}, {{58, 1}, {59, 2}}},
        EdgeCase{"delay -1", {}, {{60, 9}}, {{"TD2_3", "-1"}}, {}, {{60, 0}, {61, 255}}},
        EdgeCase{"delay $FF", {}, {{62, 9}}, {{"TP2_3", "$FF"}}, {}, {{62, 0}, {63, 255}}},
        EdgeCase{"delay 12a", {}, {{56, 9}, {57, 7}}, {{"TD1_3", "12a"}}, {}, {{56, 9}, {57, 7}}},
        EdgeCase{"delay trailing blank",
                 {},
                 {{56, 9}, {57, 7}},
                 {{"TD1_3", "12 "}},
                 {},
                 {{56, 9}, {57, 7}}},
        EdgeCase{"delay empty", {}, {{56, 9}, {57, 7}}, {{"TD1_3", ""}}, {}, {{56, 9}, {57, 7}}},
        EdgeCase{"start mask 0x0405",
                 {},
                 {{198, 0x04}, {199, 0x05}},
                 {},
                 {{"FINA_3", "1"},
                  {"FIN2_3", "1"},
                  {"FIN0_3", "1"},
                  {"FIN1_3", "0"},
                  {"FIN8_3", "0"},
                  {"FIN9_3", "0"}},
                 {{198, 0x04}, {199, 0x05}}},
        EdgeCase{"start mask 0xF805 keeps the bits past the boxes",
                 {},
                 {{198, 0xF8}, {199, 0x05}},
                 {},
                 {{"FINA_3", "0"}, {"FIN2_3", "1"}, {"FIN0_3", "1"}},
                 {{198, 0xF8}, {199, 0x05}}},
        EdgeCase{"start mask 0xF805, FINA checked",
                 {},
                 {{198, 0xF8}, {199, 0x05}},
                 {{"FINA_3", "1"}},
                 {},
                 {{198, 0xFC}, {199, 0x05}}},
        EdgeCase{"start mask FIN9 only",
                 {},
                 {{198, 0x04}, {199, 0x05}},
                 {{"FINA_3", "0"}, {"FIN2_3", "0"}, {"FIN0_3", "0"}, {"FIN9_3", "1"}},
                 {},
                 {{198, 0x02}, {199, 0x00}}},
        EdgeCase{"blocking mask 0xFFFF",
                 {},
                 {{218, 0xFF}, {219, 0xFF}},
                 {},
                 {{"BIN0_3", "1"}, {"BIN9_3", "1"}},
                 {{218, 0xFF}, {219, 0xFF}}},
        EdgeCase{"relays 0x05",
                 {},
                 {{6, 0x05}},
                 {},
                 {{"RELAY1", "red"}, {"RELAY2", "green"}, {"RELAY3", "red"}, {"RELAY4", "green"}},
                 {{6, 0x05}}},
        EdgeCase{"relays 0xF0",
                 {},
                 {{6, 0xF0}},
                 {},
                 {{"RELAY1", "green"}, {"RELAY4", "green"}},
                 {{6, 0xF0}}},
        EdgeCase{"ADR 261 shown and kept whole",
                 {},
                 {{160, 1}, {161, 5}},
                 {},
                 {{"ADR", "261"}},
                 {{160, 1}, {161, 5}}},
        EdgeCase{
            "ADR 261, 5 typed", {}, {{160, 1}, {161, 5}}, {{"ADR", "5"}}, {}, {{160, 0}, {161, 5}}},
        EdgeCase{"ADR +5", {}, {{161, 9}}, {{"ADR", " +5"}}, {}, {{160, 0}, {161, 5}}},
        EdgeCase{"ADR $7F", {}, {{161, 9}}, {{"ADR", "$7F"}}, {}, {{161, 127}}},
        EdgeCase{"ADR 128", {}, {{161, 9}}, {{"ADR", "128"}}, {}, {{161, 9}}},
        EdgeCase{"ADR 0", {}, {{161, 9}}, {{"ADR", "0"}}, {}, {{161, 9}}},
        EdgeCase{"DEL 5000", {}, {{167, 9}}, {{"DEL", "5000"}}, {}, {{166, 19}, {167, 136}}},
        EdgeCase{"DEL 5001", {}, {{167, 9}}, {{"DEL", "5001"}}, {}, {{166, 0}, {167, 9}}},
        EdgeCase{"DEL 0", {}, {{167, 9}}, {{"DEL", "0"}}, {}, {{166, 0}, {167, 9}}},
        EdgeCase{"SPD and PANEL without an item keep their low byte",
                 {},
                 {{163, 7}, {168, 1}, {169, 3}},
                 {},
                 {{"SPD", "-"}, {"PANEL", "-"}},
                 {{162, 0}, {163, 7}, {168, 1}, {169, 3}}},
        EdgeCase{"speed 0x0103 and panel 0x0102, items chosen",
                 {},
                 {{162, 1}, {163, 3}, {168, 1}, {169, 2}},
                 {{"SPD", "3"}, {"PANEL", "2"}},
                 {{"SPD", "-"}, {"PANEL", "-"}},
                 {{162, 0}, {163, 3}, {168, 0}, {169, 2}}},
        EdgeCase{"lists chosen",
                 {},
                 {{163, 1}, {169, 1}},
                 {{"SPD", "6"}, {"PANEL", "3"}},
                 {{"SPD", "2400"}, {"PANEL", "001 ПУ НЗ"}},
                 {{162, 0}, {163, 6}, {169, 3}}},
        EdgeCase{"parity 2", {}, {{165, 2}}, {}, {{"EVEN", "1"}, {"NOPAR", "0"}}, {{165, 2}}},
        EdgeCase{"parity 5 keeps EVEN and the value",
                 {{165, 2}},
                 {{164, 1}, {165, 5}},
                 {},
                 {{"EVEN", "1"}},
                 {{164, 1}, {165, 5}}},
        EdgeCase{
            "version 0x0163", {}, {{172, 0x01}, {173, 0x63}}, {}, {{"VER", "1.xx или 2.xx"}}, {}},
        EdgeCase{"version 0x0305", {}, {{172, 0x03}, {173, 0x05}}, {}, {{"VER", "3.05"}}, {}},
        EdgeCase{"version 0x030C", {}, {{172, 0x03}, {173, 0x0C}}, {}, {{"VER", "3.12"}}, {}},
        EdgeCase{"version 0x0A00", {}, {{172, 0x0A}, {173, 0x00}}, {}, {{"VER", "10.00"}}, {}},
        EdgeCase{"PUSK 170", {}, {{189, 170}}, {}, {{"PUSK", "red"}}, {{189, 170}}},
        EdgeCase{"PUSK 0x01AA", {}, {{188, 1}, {189, 170}}, {}, {{"PUSK", "green"}}, {{188, 1}}},
        EdgeCase{"PUSK 85", {}, {{189, 85}}, {}, {{"PUSK", "green"}}, {}}),
    test::CaseName());

// While dropped down, the drive type and panel lists ignore a refresh and are left out of the
// collection; the speed list follows the refresh even when open. The other bits that share the
// type's register are still shown and collected.
TEST_F(FieldBindingsTest, OpenListKeepsItsSelectionAndBitsForUtAndPanelOnly) {
    Image image{};
    image[lowByteOf(CONFIG_REG(3))] = 0x01;  // type 1, one drive, monitoring on
    setRegisterValue(image, PANEL_REG, 1);
    setRegisterValue(image, NET_SPEED_REG, 1);
    bindings.ShowImage(image);
    for (const char* name : {"Ut_3", "PANEL", "SPD"})
        static_cast<QComboBox*>(control(name))->showPopup();
    // The rest of the test rests on this state. It is checked after all three popups were
    // requested, so opening the later lists has not closed the first one.
    ASSERT_TRUE(static_cast<ComboBox*>(control("Ut_3"))->isDroppedDown());

    // Each register now differs from what its list shows, so a list that followed the refresh can
    // be told from one that stood still.
    image[lowByteOf(CONFIG_REG(3))] = 0x80 | 37;  // new type, monitoring off
    setRegisterValue(image, PANEL_REG, 0x0102);
    setRegisterValue(image, NET_SPEED_REG, 5);
    bindings.ShowImage(image);
    EXPECT_EQ(state("Ut_3"), QString::fromUtf8("001 пожарные насосы"));
    EXPECT_EQ(state("PANEL"), QString::fromUtf8("001 ПУ НЗ"));
    EXPECT_EQ(state("SPD"), "38400");
    EXPECT_EQ(state("Cd_3"), "0");

    // Checking Cd_3 clears bit 0x80 and checking TWO_3 sets bit 0x40, both in the byte whose low
    // six bits belong to the open list.
    operate("Cd_3", "1");
    operate("TWO_3", "1");
    // The target holds values that appear in neither shown image, so a kept 0x3F, 7 or 9 cannot be
    // mistaken for a collected one.
    Image set{};
    set[49] = 0x3F;
    set[168] = 7;
    set[169] = 9;
    bindings.CollectImage(set);
    EXPECT_EQ(set[49], 0x40 | 0x3F);  // type bits kept, drives and monitoring collected
    EXPECT_EQ(set[168], 7);           // the open list's register is kept whole
    EXPECT_EQ(set[169], 9);
    EXPECT_EQ(set[163], 5);

    for (const char* name : {"Ut_3", "PANEL", "SPD"})
        static_cast<QComboBox*>(control(name))->hidePopup();
    // Closed again, the lists are collected with the selection they kept, type 1 and panel 1. The
    // refresh's type 37 and panel 0x0102 were dropped, not put off until closing.
    bindings.CollectImage(set);
    EXPECT_EQ(set[49], 0x40 | 1);
    EXPECT_EQ(set[168], 0);
    EXPECT_EQ(set[169], 1);
}

// Two properties are checked: showing the same image twice raises no change signals, and showing
// it after the operator's edits still puts each edited control back.
TEST_F(FieldBindingsTest, EveryShowSetsEveryControlButUnchangedValuesAreNotTouched) {
    Image image{};
    // Byte 65 is the low byte of module 4's configuration and byte 73 that of its TD1 delay; the
    // modules lie 16 bytes apart.
    image[16 * 4 + 1] = 37;
    image[16 * 4 + 9] = 12;
    setRegisterValue(image, NET_ADDRESS_REG, 5);
    bindings.ShowImage(image);

    int changes = 0;
    // Connected only after the first display, so the changes that one made are not counted.
    for (auto* button : window.findChildren<QAbstractButton*>()) {
        QObject::connect(button, &QAbstractButton::toggled, [&] { ++changes; });
    }
    for (auto* edit : window.findChildren<QLineEdit*>()) {
        QObject::connect(edit, &QLineEdit::textChanged, [&] { ++changes; });
    }
    for (auto* list : window.findChildren<QComboBox*>()) {
        QObject::connect(list, &QComboBox::currentIndexChanged, [&] { ++changes; });
    }
    bindings.ShowImage(image);
    EXPECT_EQ(changes, 0);

    // Moves one control of each sort away from the image: a box, two edit fields, a list and a
    // lamp. "abc" is no number and the empty text no delay, so text that cannot be converted must
    // be overwritten too.
    operate("O2_4", "0");
    operate("TD1_4", "");
    operate("ADR", "abc");
    operate("Ut_4", "0");
    // The && skips the cast and the call when the control was not found, and the comma expression
    // gives && a bool operand whatever setColor returns.
    control("OUT1_4") && (static_cast<Lamp*>(control("OUT1_4"))->setColor(LampColor::Gray), true);
    // The image is the one shown last, so the display cannot skip its work by comparing images; it
    // has to look at what the controls hold.
    bindings.ShowImage(image);
    EXPECT_EQ(state("O2_4"), "1");
    EXPECT_EQ(state("TD1_4"), "12");
    EXPECT_EQ(state("ADR"), "5");
    EXPECT_EQ(state("Ut_4"), QString::fromUtf8("037 реверсивный клапан НО Вх.5"));
    EXPECT_EQ(state("OUT1_4"), "green");
}

// Gray lamps show no data: neither the offline reset nor the graying of an idle module may
// turn a running output or relay into a write that switches it off.
TEST_F(FieldBindingsTest, GrayOutputAndRelayLampsKeepTheBitsTheyHold) {
    // Relays 1 and 3 are on, as are both outputs of module 5 (byte 87) and the first output of
    // module 2 (byte 39).
    const Image shown = imageOf({{6, 0x05}, {16 * 5 + 7, 0x03}, {16 * 2 + 7, 0x01}});
    bindings.ShowImage(shown);
    ClearIndication(window);
    // A copy of the shown image, so a gray lamp that was collected as off would clear bits which
    // are set here.
    Image set = shown;
    bindings.CollectImage(set);
    EXPECT_EQ(set[6], 0x05);
    EXPECT_EQ(set[16 * 5 + 7], 0x03);

    // Module 2 is idle (type 0): its lamps are grayed after every read.
    bindings.ShowImage(shown);
    GrayIdleModules(window, shown);
    // If the lamp were not gray, the collection below would pass without having tested the case.
    ASSERT_EQ(state("OUT1_2"), "gray");
    set = shown;
    bindings.CollectImage(set);
    EXPECT_EQ(set[16 * 2 + 7], 0x01);
}

// Releases over output and relay lamps switch between red, collected as 1, and green, collected as
// 0. Right, middle and left buttons each take a turn. Lamps that are not operated by clicks must
// stay as they are.
TEST_F(FieldBindingsTest, OutputAndRelayLampsToggleOnAnyButtonRelease) {
    // The number is the output's bit in byte 119, the low byte of module 7's output register.
    const std::pair<const char*, int> outputs[] = {{"OUT1_7", 0}, {"OUT2_7", 1}};
    for (const auto& [name, bit] : outputs) {
        auto* lamp = static_cast<Lamp*>(control(name));
        // Green, yellow and gray all have to go to red on the first release, so the operator's
        // first click on a lamp that is not red means on.
        for (LampColor from : {LampColor::Green, LampColor::Yellow, LampColor::Gray}) {
            lamp->setColor(from);
            release(lamp, Qt::RightButton);
            EXPECT_EQ(lamp->color(), LampColor::Red) << name;
        }
        Image set{};
        bindings.CollectImage(set);
        // >> binds tighter than &, so this takes the wanted bit out of the byte.
        EXPECT_EQ(set[16 * 7 + 7] >> bit & 1, 1) << name;
        release(lamp, Qt::MiddleButton);
        EXPECT_EQ(lamp->color(), LampColor::Green) << name;
        // Reuses the image in which the bit was just collected as 1, so the 0 below shows that the
        // collection clears bits as well as setting them.
        bindings.CollectImage(set);
        EXPECT_EQ(set[16 * 7 + 7] >> bit & 1, 0) << name;
    }
    for (int n = 1; n <= 4; ++n) {
        auto* relay = static_cast<Lamp*>(control(QStringLiteral("RELAY%1").arg(n)));
        relay->setColor(LampColor::Green);
        release(relay, Qt::LeftButton);
        EXPECT_EQ(relay->color(), LampColor::Red);
        Image set{};
        bindings.CollectImage(set);
        // The whole byte is compared, so just this relay's bit may be set: RELAY3 gives 4.
        EXPECT_EQ(set[6], 1 << (n - 1));
        // Turns the relay off again; otherwise its bit would also appear in the byte collected for
        // the next relay.
        release(relay, Qt::LeftButton);
    }
    for (const char* name : {"IN1_7", "STATE_7", "CS1", "CU2", "PUSK"}) {
        auto* lamp = static_cast<Lamp*>(control(name));
        lamp->setColor(LampColor::Green);
        release(lamp, Qt::LeftButton);
        EXPECT_EQ(lamp->color(), LampColor::Green) << name;
    }
}

// A faulted output shows the controller's yellow, but a click still switches what is written.
TEST_F(FieldBindingsTest, AClickOnAFaultedOutputHandsOnTheOperatorsOnAndOff) {
    std::vector<std::uint16_t> outputs;
    // Checks each commit as it comes: it must name module 4's output register and the bit of the
    // first output only. The values are gathered to compare their order afterwards.
    bindings.onCommit([&](int reg, std::uint16_t bits, std::uint16_t value) {
        EXPECT_EQ(reg, OUTPUT_REG(4));
        EXPECT_EQ(bits, 0x0001);
        outputs.push_back(value);
    });
    Image device{};
    setRegisterValue(device, FAULT_REG(4), 0x0001);
    // The fault comes from the device image and the output's off state from the empty setting, so
    // the lamp is yellow while the value beneath it is off.
    bindings.ShowImage(device, Image{});
    ASSERT_EQ(state("OUT1_4"), "yellow");
    // Calls the mouse handler directly, without an event. As the value under the yellow is off,
    // the first call hands on 1 and the second hands on 0.
    bindings.OUT1_kMouseUp(4);
    EXPECT_EQ(state("OUT1_4"), "red");
    bindings.OUT1_kMouseUp(4);
    EXPECT_EQ(state("OUT1_4"), "green");
    EXPECT_EQ(outputs, (std::vector<std::uint16_t>{1, 0}));
    Image set{};
    bindings.ShowImage(device, set);
    EXPECT_EQ(state("OUT1_4"), "yellow");
    // All bits start as 1, so the result 0xFC shows both things: the two output bits were written
    // as 0 despite the yellow lamp, and the other six were kept.
    set[lowByteOf(OUTPUT_REG(4))] = 0xFF;
    bindings.CollectImage(set);
    EXPECT_EQ(set[lowByteOf(OUTPUT_REG(4))], 0xFC) << "both outputs off, as shown from SET_IMG";
}

// The order of the items matters as much as their text, because a list is operated by row and the
// row decides which code is stored.
TEST_F(FieldBindingsTest, ListsHoldTheItemsOfTheCoreTables) {
    // Paired by position with names below, so both arrays have to change together.
    const QStringList expected[] = {driveTypeItems(), networkSpeedItems(), panelTypeItems()};
    const char* names[] = {"Ut_0", "SPD", "PANEL"};
    for (int i = 0; i < 3; ++i) {
        auto* list = static_cast<QComboBox*>(control(names[i]));
        QStringList items;
        for (int j = 0; j < list->count(); ++j) items << list->itemText(j);
        EXPECT_EQ(items, expected[i]) << names[i];
    }
}

}  // namespace
}  // namespace zarvo
