// SPDX-License-Identifier: GPL-3.0-or-later
// What the operator changes in the window, as the controller gets it: an entry only when it is
// whole, each control's change on its own; and what the lamps show after a display that came
// from SET_IMG (a loaded file): the controller's faults and inputs, the file's settings.
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <map>
#include <random>

#include "image/field_codec.h"
#include "support/case_name.h"
#include "support/showable_image.h"
#include "support/window_rig.h"
#include "ui/widgets/lamp.h"
#include "ui/widgets/limited_line_edit.h"

namespace zarvo {
namespace {

constexpr int K = 2;  // the module whose first delay, register 20, the operator types into
constexpr std::uint16_t CONTROLLER_DELAY = 10;

class OperatorChangesTest : public ::testing::Test {
protected:
    OperatorChangesTest() {
        Image& c = rig.controller.registers();
        for (int k = 0; k < MODULE_COUNT; ++k) c[lowByteOf(CONFIG_REG(k))] = 5;  // all used
        setRegisterValue(c, DELAY_ON_1(K), CONTROLLER_DELAY);
        setRegisterValue(c, FIRMWARE_REG, 0x0305);
        setRegisterValue(c, MODULE_COUNT_REG, MODULE_COUNT);
    }
    void linkUp() {
        rig.steps(4);
        ASSERT_EQ(rig.state.LINK_CNT, 10);
        ASSERT_EQ(rig.state.REG_CNT, MAP_116.REG_CNT);
    }
    LimitedLineEdit* delay() { return w.window.DEV[K]->TD1; }
    std::vector<int>& written() { return rig.controller.writtenRegisters; }
    Lamp* lamp(const char* name) { return w.window.findChild<Lamp*>(QString::fromLatin1(name)); }

    test::BoundWindowRig w;
    test::ExchangeRig& rig = w.rig;
};

// --- An entry is written whole ---

enum class EntryEnd { Enter, FocusLeaves, Escape, StillTyping };

struct EntryCase {
    const char* name;
    EntryEnd end;
    std::vector<int> written;  // registers the controller gets
    const char* text;          // the field's text at the end
};
void PrintTo(const EntryCase& c, std::ostream* os) {
    *os << c.name;
}

class EntryEnds : public OperatorChangesTest, public ::testing::WithParamInterface<EntryCase> {};

// "120" typed a key at a time, reads going on between the keys: nothing reaches the controller
// until the entry is committed, and then 120 in one write; Escape writes nothing.
TEST_P(EntryEnds, TypingWritesNothingUntilTheEntryIsCommitted) {
    const EntryCase& c = GetParam();
    linkUp();
    delay()->selectAll();
    for (const char key : std::string("120")) {
        QTest::keyClick(delay(), key);
        EXPECT_TRUE(delay()->isUncommitted());
        EXPECT_EQ(delay()->palette().color(QPalette::Base), LimitedLineEdit::UNCOMMITTED_BASE)
            << "an uncommitted entry looks different";
        rig.steps(3);
    }
    EXPECT_TRUE(written().empty()) << "nothing written while typing";
    EXPECT_TRUE(delay()->toolTip().contains(QString::fromUtf8(LimitedLineEdit::PENDING_HINT)))
        << "the operator is told how to end the entry";

    switch (c.end) {
        case EntryEnd::Enter:
            QTest::keyClick(delay(), Qt::Key_Return);
            break;
        case EntryEnd::FocusLeaves: {
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(delay(), &out);
            break;
        }
        case EntryEnd::Escape:
            QTest::keyClick(delay(), Qt::Key_Escape);
            break;
        case EntryEnd::StillTyping:
            break;
    }
    rig.steps(6);
    EXPECT_EQ(written(), c.written);
    EXPECT_EQ(delay()->text(), QString::fromLatin1(c.text));
    const bool committed = c.end != EntryEnd::StillTyping;
    EXPECT_EQ(delay()->isUncommitted(), !committed);
    if (committed) {
        EXPECT_NE(delay()->palette().color(QPalette::Base), LimitedLineEdit::UNCOMMITTED_BASE);
        EXPECT_FALSE(delay()->toolTip().contains(QString::fromUtf8(LimitedLineEdit::PENDING_HINT)));
    }
    EXPECT_EQ(registerValue(rig.controller.registers(), DELAY_ON_1(K)),
              c.written.empty() ? CONTROLLER_DELAY : 120);
}

INSTANTIATE_TEST_SUITE_P(
    , EntryEnds,
    ::testing::Values(EntryCase{"Enter", EntryEnd::Enter, {DELAY_ON_1(K)}, "120"},
                      EntryCase{"FocusLeaves", EntryEnd::FocusLeaves, {DELAY_ON_1(K)}, "120"},
                      EntryCase{"Escape", EntryEnd::Escape, {}, "10"},
                      EntryCase{"StillTyping", EntryEnd::StillTyping, {}, "120"}),
    test::CaseName());

// Looking up the next digit on the drawing: long pauses between the keys of "120" write
// nothing, not 1 and then 12; Enter writes 120 once.
TEST_F(OperatorChangesTest, APauseBetweenKeysNeverCommitsTheEntry) {
    linkUp();
    delay()->selectAll();
    for (const char key : std::string("120")) {
        QTest::keyClick(delay(), key);
        // One real pause, longer than the one an entry once ended at, with the events running.
        if (key == '1') QTest::qWait(1600);
        rig.steps(4);
    }
    EXPECT_TRUE(written().empty());
    EXPECT_TRUE(delay()->isUncommitted());
    QTest::keyClick(delay(), Qt::Key_Return);
    rig.steps(4);
    EXPECT_EQ(written(), std::vector<int>{DELAY_ON_1(K)});
    EXPECT_EQ(registerValue(rig.controller.registers(), DELAY_ON_1(K)), 120);
}

// The typed-character limit and the conversion stay: a fourth key is refused, and a committed
// entry that does not convert writes nothing and gives way to the value the field stands for,
// an earlier entry still to be written included: what the field shows is what is written.
TEST_F(OperatorChangesTest, LimitsAndConversionStayAsTheyWere) {
    linkUp();
    delay()->selectAll();
    QTest::keyClicks(delay(), "1234");
    EXPECT_EQ(delay()->text(), "123");
    QTest::keyClick(delay(), Qt::Key_Escape);
    EXPECT_EQ(delay()->text(), "10");

    delay()->selectAll();
    QTest::keyClicks(delay(), "1a");
    QTest::keyClick(delay(), Qt::Key_Return);
    rig.steps(6);
    EXPECT_TRUE(written().empty());
    EXPECT_EQ(delay()->text(), "10");
    EXPECT_FALSE(delay()->isUncommitted());

    delay()->selectAll();
    QTest::keyClicks(delay(), "1");
    QTest::keyClick(delay(), Qt::Key_Return);
    delay()->selectAll();
    QTest::keyClicks(delay(), " ");
    QTest::keyClick(delay(), Qt::Key_Return);
    EXPECT_EQ(delay()->text(), "1") << "the entry to be written, not a blank";
    rig.steps(6);
    EXPECT_EQ(written(), std::vector<int>{DELAY_ON_1(K)});
    EXPECT_EQ(registerValue(rig.controller.registers(), DELAY_ON_1(K)), 1);
    EXPECT_EQ(delay()->text(), "1");
}

// A display refresh (here the controller reports an input) does not replace what the operator
// is typing; Escape then puts back the controller's value as it now stands.
TEST_F(OperatorChangesTest, ARefreshWhileTypingKeepsTheEntryAndEscapeTakesTheNewValue) {
    linkUp();
    delay()->selectAll();
    QTest::keyClicks(delay(), "7");
    Image& c = rig.controller.registers();
    setRegisterValue(c, INPUT_REG(K), 0x0001);
    setRegisterValue(c, DELAY_ON_1(K), 33);
    const std::size_t shows = rig.view.shows();
    rig.steps(3);
    ASSERT_GT(rig.view.shows(), shows) << "the controller's change was shown";
    EXPECT_EQ(w.window.DEV[K]->IN[0]->color(), LampColor::Red);
    EXPECT_EQ(delay()->text(), "7");
    QTest::keyClick(delay(), Qt::Key_Escape);
    EXPECT_EQ(delay()->text(), "33");
    rig.steps(4);
    EXPECT_TRUE(written().empty());
}

// --- Lamps show the controller ---

struct LoadCase {
    const char* name;
    bool linkUp;
};
void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

class LoadedFileLamps : public OperatorChangesTest,
                        public ::testing::WithParamInterface<LoadCase> {};

// A file with faults, inputs, module states, command signals and another version than the
// controller reports: the lamps show the controller's state (gray with the
// link down), the settings and the switched outputs and relays the file's.
TEST_P(LoadedFileLamps, ShowTheControllersStateAndTheFilesSettings) {
    linkUp();
    Image& c = rig.controller.registers();
    setRegisterValue(c, FAULT_REG(3), 0x0001);  // the controller: output 1 of module 3 faulted
    rig.steps(3);
    if (!GetParam().linkUp) {
        rig.controller.connected = false;
        rig.steps(12);
        ASSERT_EQ(rig.state.LINK_CNT, 0);
    }

    Image file = rig.exchange.deviceImage();
    setRegisterValue(file, FAULT_REG(K), 0xFFFF);
    setRegisterValue(file, INPUT_REG(K), 0x001F);
    setRegisterValue(file, FAULT_REG(0), 0x000C);
    setRegisterValue(file, INPUT_REG(0), 0x3303);
    setRegisterValue(file, FAULT_REG(3), 0);
    setRegisterValue(file, OUTPUT_REG(K), 0x0002);  // output 2 on
    setRegisterValue(file, OUTPUT_REG(3), 0x0001);  // faulted output 1 on
    setRegisterValue(file, OUTPUT_REG(0), 0x0500);  // relays 1 and 3 on
    setRegisterValue(file, FIRMWARE_REG, 0x0407);
    setRegisterValue(file, DELAY_ON_1(K), 99);
    rig.exchange.loadConfiguration(file);

    EXPECT_EQ(delay()->text(), "99") << "settings from the file";
    ModulePanel& m = *w.window.DEV[K];
    if (!GetParam().linkUp) {
        for (Lamp* l : w.window.findChildren<Lamp*>()) {
            if (l != w.window.CTRL->ONLINE) {
                EXPECT_EQ(l->color(), LampColor::Gray);
            }
        }
        EXPECT_TRUE(w.window.CTRL->VER->text().isEmpty());
        return;
    }
    EXPECT_EQ(m.OUT1->color(), LampColor::Green);
    EXPECT_EQ(m.OUT2->color(), LampColor::Red) << "the file's output, no fault of the file's";
    for (Lamp* in : m.IN) EXPECT_EQ(in->color(), LampColor::Green);
    EXPECT_EQ(m.STATE->color(), LampColor::Green);
    EXPECT_EQ(lamp("OUT1_3")->color(), LampColor::Yellow) << "the controller's fault";
    EXPECT_EQ(lamp("STATE_3")->color(), LampColor::Yellow);
    for (const char* name : {"CS1", "CS2", "CU1", "CU2", "PUSK"})
        EXPECT_EQ(lamp(name)->color(), LampColor::Green) << name;
    EXPECT_EQ(lamp("RELAY1")->color(), LampColor::Red);
    EXPECT_EQ(lamp("RELAY2")->color(), LampColor::Green);
    EXPECT_EQ(lamp("RELAY3")->color(), LampColor::Red);
    EXPECT_EQ(w.window.CTRL->VER->text(), "3.05");

    // The upload writes the file's settings, the faulted output's on among them.
    for (int i = 0; i < 30 && rig.state.LOADING; ++i) rig.step();
    EXPECT_EQ(registerValue(c, OUTPUT_REG(3)), 0x0001);
    EXPECT_EQ(registerValue(c, OUTPUT_REG(0)), 0x0500);
    EXPECT_EQ(registerValue(c, DELAY_ON_1(K)), 99);
}

INSTANTIATE_TEST_SUITE_P(, LoadedFileLamps,
                         ::testing::Values(LoadCase{"LinkUp", true}, LoadCase{"LinkDown", false}),
                         test::CaseName());

// --- Each change on its own, and a refresh repaints what changed, once ---

// What each field control shows, to tell which ones a display changed.
std::map<QWidget*, QString> controlStates(MainWindow& window) {
    std::map<QWidget*, QString> states;
    for (Lamp* l : window.findChildren<Lamp*>()) states[l] = QString::number(int(l->color()));
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>())
        states[b] = b->isChecked() ? "1" : "0";
    for (QComboBox* l : window.findChildren<QComboBox*>())
        states[l] = QString::number(l->currentIndex());
    for (QLineEdit* e : window.findChildren<QLineEdit*>()) states[e] = e->text();
    states[window.CTRL->VER] = window.CTRL->VER->text();
    return states;
}

class PaintCounter : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints[static_cast<QWidget*>(object)];
        return false;
    }
    std::map<QWidget*, int> paints;
};

TEST(FullRefresh, RepaintsEachChangedControlOnceAndNothingUnchanged) {
    MainWindow window;
    FieldBindings fields{window};
    window.resize(6000, 1400);  // as much in view as the screen holds
    window.show();
    std::mt19937 rng(21);
    const Image first = test::showableImage(rng);
    fields.ShowImage(first);
    QApplication::processEvents();

    const std::map<QWidget*, QString> before = controlStates(window);
    const Image second = test::showableImage(rng);
    PaintCounter counter;
    for (const auto& [control, state] : before) control->installEventFilter(&counter);
    fields.ShowImage(first, second);
    QApplication::processEvents();
    const std::map<QWidget*, QString> after = controlStates(window);

    int changed = 0;
    for (const auto& [control, state] : after) {
        const bool seen = control->isVisible() && !control->visibleRegion().isEmpty();
        const int expected = seen && state != before.at(control) ? 1 : 0;
        changed += expected;
        EXPECT_EQ(counter.paints[control], expected) << control->objectName().toStdString();
    }
    EXPECT_GT(changed, 50) << "a refresh that changes most controls in view";

    counter.paints.clear();
    fields.ShowImage(first, second);
    QApplication::processEvents();
    for (const auto& [control, count] : counter.paints)
        EXPECT_EQ(count, 0) << control->objectName().toStdString();
}

}  // namespace
}  // namespace zarvo
