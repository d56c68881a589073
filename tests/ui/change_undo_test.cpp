// SPDX-License-Identifier: GPL-3.0-or-later
// Each change the operator commits is shown in words in the status bar, and Ctrl+Z puts back
// what the controller held before it, newest first, written over the line as any change is
// and recorded in the journal.
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QStatusBar>
#include <QTest>
#include <functional>

#include "journal/journal.h"
#include "journal/journal_observer.h"
#include "support/case_name.h"
#include "support/window_rig.h"
#include "ui/app/change_undo.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/limited_line_edit.h"

namespace zarvo {
namespace {

// Operates the real window against a simulated controller and checks that a committed change is
// put into words, taken back by Ctrl+Z and noted in the journal. Input goes through the widgets,
// and rig.steps() then lets the exchange carry it to the controller. Results are read from the
// controller's registers, the control, the status bar and the journal. What is checked before the
// steps is the window's own reaction; what is checked after them has crossed the line. The last
// test uses ChangeHistory alone, with no window.
constexpr int K = 2;
constexpr std::uint16_t CONTROLLER_DELAY = 300;
constexpr std::uint16_t CONTROLLER_CONFIG = 5;  // drive type 5, the drives monitored

class ChangeUndoTest : public ::testing::Test {
public:
    // The registers are filled before the first steps, so the window gets its starting values by
    // reading them and a test begins with no write recorded. The window has to be active, since
    // setFocus() gives an entry the keyboard only in an active window.
    ChangeUndoTest() {
        Image& c = rig.controller.registers();
        // The high byte stays zero, so the whole register reads as 5.
        for (int k = 0; k < MODULE_COUNT; ++k) c[lowByteOf(CONFIG_REG(k))] = CONTROLLER_CONFIG;
        setRegisterValue(c, DELAY_ON_1(K), CONTROLLER_DELAY);
        setRegisterValue(c, FIRMWARE_REG, 0x0305);
        setRegisterValue(c, MODULE_COUNT_REG, MODULE_COUNT);
        w.window.show();
        w.window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w.window));
        rig.steps(4);
        EXPECT_EQ(rig.state.LINK_CNT, 10);
    }
    LimitedLineEdit* delay() { return w.window.DEV[K]->TD1; }
    std::uint16_t controller(int reg) { return registerValue(rig.controller.registers(), reg); }
    std::vector<int>& written() { return rig.controller.writtenRegisters; }
    // The selection makes the keys replace the old text, and Return commits it. Without Return the
    // text would stay uncommitted and no change would reach the history.
    void typeDelay(const char* text) {
        delay()->setFocus();
        delay()->selectAll();
        QTest::keyClicks(delay(), text);
        QTest::keyClick(delay(), Qt::Key_Return);
    }
    // With no widget given, the key goes to the window itself. Passing an entry lets that entry
    // handle the key first.
    void ctrlZ(QWidget* on = nullptr) {
        QTest::keyClick(on ? on : &w.window, Qt::Key_Z, Qt::ControlModifier);
    }
    // Journal entries whose note is the undo's.
    std::vector<JournalEntry> undoEntries() const {
        std::vector<JournalEntry> found;
        // The undo's entries are recognised by these words in their text, so rewording the note
        // would make the journal checks find none.
        for (const JournalEntry& e : journal.entries())
            if (e.text.contains(QStringLiteral("Ctrl+Z"))) found.push_back(e);
        return found;
    }

    // The order of these members matters: rig refers into w, and the observer and the undo are
    // built from the members above them. They are also destroyed before what they refer to.
    test::BoundWindowRig w;
    test::ExchangeRig& rig = w.rig;
    Journal journal;
    JournalObserver observer{rig.exchange, journal, {}};
    ChangeUndo undo{w.window, w.view, rig.exchange, &observer};
};

// One kind of control changed by the operator, its words, and how the window shows it.
struct ControlCase {
    const char* name;
    std::function<void(ChangeUndoTest&)> change;
    // The one register the change is expected to write. The check box and the list share
    // CONFIG_REG(K), each changing its own bits.
    int reg;
    // Null where the exact words are not fixed; the test then asks only that the message is not
    // empty.
    const char* message;  // the status bar's words of the change
    std::function<QString(test::BoundWindowRig&)> shown;
};
// GoogleTest finds this overload through the type's namespace and prints the case's name where it
// would otherwise dump the struct's bytes.
void PrintTo(const ControlCase& c, std::ostream* os) {
    *os << c.name;
}

class UndoOfEachControl : public ChangeUndoTest,
                          public ::testing::WithParamInterface<ControlCase> {};

TEST_P(UndoOfEachControl, ShowsTheChangeInWordsAndCtrlZWritesTheControllersValueBack) {
    const ControlCase& c = GetParam();
    const std::uint16_t held = controller(c.reg);
    const QString before = c.shown(w);
    c.change(*this);
    if (c.message) {
        EXPECT_EQ(undo.lastMessage(), QString::fromUtf8(c.message));
    }
    EXPECT_FALSE(undo.lastMessage().isEmpty());
    EXPECT_EQ(w.window.statusBar()->currentMessage(), undo.lastMessage());
    rig.steps(6);
    // Comparing the whole list also catches a second write of the same register or a write to
    // another one.
    ASSERT_EQ(written(), std::vector<int>{c.reg});
    ASSERT_NE(controller(c.reg), held);
    const QString changed = c.shown(w);

    ctrlZ();
    // Checked before any step, so the value can only come from the window's side and not from a
    // new reading.
    EXPECT_EQ(c.shown(w), before) << "the control shows the value put back at once";
    EXPECT_TRUE(undo.lastMessage().startsWith(QStringLiteral("Отменено: ")))
        << undo.lastMessage().toStdString();
    rig.steps(6);
    EXPECT_EQ(written(), (std::vector<int>{c.reg, c.reg})) << "written back over the line";
    EXPECT_EQ(controller(c.reg), held);
    EXPECT_EQ(c.shown(w), before);
    const std::vector<JournalEntry> undone = undoEntries();
    ASSERT_EQ(undone.size(), 1u);
    EXPECT_EQ(undone[0].oldValue.isEmpty(), false);
    // The undo, then the controller's confirmation of the value put back.
    const JournalEntry last = journal.entries().back();  // entries() hands out a copy
    EXPECT_EQ(last.kind, JournalKind::Write);
    EXPECT_EQ(last.oldValue, undone[0].oldValue);
    EXPECT_EQ(last.newValue, undone[0].newValue);
    // Guards the comparisons with `before`: they would prove nothing if the control had looked the
    // same throughout.
    EXPECT_NE(changed, before);
}

INSTANTIATE_TEST_SUITE_P(
    , UndoOfEachControl,
    ::testing::Values(
        ControlCase{"DelayEntry", [](ChangeUndoTest& t) { t.typeDelay("120"); }, DELAY_ON_1(K),
                    "ГЛОР-МР №2 · Задержка вкл. 1: 300 → 120",
                    [](test::BoundWindowRig& w) { return w.window.DEV[K]->TD1->text(); }},
        ControlCase{"CheckBoxClicked", [](ChangeUndoTest& t) { t.w.window.DEV[K]->Cd->click(); },
                    CONFIG_REG(K), "ГЛОР-МР №2 · Контроль приводов: да → нет",
                    [](test::BoundWindowRig& w) {
                        return QString::number(w.window.DEV[K]->Cd->isChecked());
                    }},
        ControlCase{"ListItemPicked",
                    [](ChangeUndoTest& t) {
                        ComboBox* list = t.w.window.DEV[K]->Ut;
                        list->setCurrentIndex(list->currentIndex() + 1);
                        // Qt emits activated() only for a choice made by the user, not for
                        // setCurrentIndex(), so the operator's pick has to be signalled by hand.
                        emit list->activated(list->currentIndex());
                    },
                    CONFIG_REG(K), nullptr,
                    [](test::BoundWindowRig& w) { return w.window.DEV[K]->Ut->currentText(); }}),
    test::CaseName());

// The steps after each change let the controller take it, so the two delays stay separate: 300 →
// 120 and 120 → 45. With the check box that makes three changes, and the delay goes back through
// 120 to 300.
TEST_F(ChangeUndoTest, CtrlZTakesTheChangesBackNewestFirstAndThenHasNothingLeft) {
    typeDelay("120");
    rig.steps(6);
    typeDelay("45");
    rig.steps(6);
    w.window.DEV[K]->Cd->click();
    rig.steps(6);
    ASSERT_EQ(undo.history().size(), 3u);
    const std::uint16_t configChanged = controller(CONFIG_REG(K));
    ASSERT_NE(configChanged, CONTROLLER_CONFIG);

    ctrlZ();
    rig.steps(6);
    EXPECT_EQ(controller(CONFIG_REG(K)), CONTROLLER_CONFIG);
    // Undoing the check box must leave the older delay change in place.
    EXPECT_EQ(controller(DELAY_ON_1(K)), 45);
    ctrlZ();
    rig.steps(6);
    EXPECT_EQ(controller(DELAY_ON_1(K)), 120);
    EXPECT_EQ(delay()->text(), "120");
    ctrlZ();
    rig.steps(6);
    EXPECT_EQ(controller(DELAY_ON_1(K)), CONTROLLER_DELAY);
    EXPECT_EQ(delay()->text(), "300");
    EXPECT_EQ(undoEntries().size(), 3u);

    const std::size_t writes = written().size();
    ctrlZ();
    rig.steps(6);
    EXPECT_EQ(written().size(), writes) << "nothing left to take back, nothing written";
    EXPECT_TRUE(undo.lastMessage().startsWith(QStringLiteral("Нечего отменять")));
}

// Two entries in a row before the controller took the first: one change from what it held.
// Ctrl+Z in an entry being typed is the entry's own; in a committed entry it is the window's.
TEST_F(ChangeUndoTest, CtrlZInAnEntryTakesBackTypingFirstAndTheCommittedChangeOnce) {
    typeDelay("120");
    typeDelay("130");
    EXPECT_EQ(undo.history().size(), 1u);
    // No steps ran between the two entries, so the controller still held 300 and the 120 in
    // between is not mentioned.
    EXPECT_EQ(undo.lastMessage(), QStringLiteral("ГЛОР-МР №2 · Задержка вкл. 1: 300 → 130"));
    rig.steps(6);
    ASSERT_EQ(controller(DELAY_ON_1(K)), 130);

    delay()->selectAll();
    QTest::keyClicks(delay(), "7");
    ASSERT_TRUE(delay()->isUncommitted());
    ctrlZ(delay());
    EXPECT_EQ(delay()->text(), "130") << "the typing taken back by the entry itself";
    EXPECT_EQ(undo.history().size(), 1u);
    QTest::keyClick(delay(), Qt::Key_Escape);

    ctrlZ(delay());
    EXPECT_EQ(undo.history().size(), 0u);
    rig.steps(6);
    EXPECT_EQ(controller(DELAY_ON_1(K)), CONTROLLER_DELAY);
    EXPECT_EQ(delay()->text(), "300");
}

// A change taken back before the controller got it is never written at all.
TEST_F(ChangeUndoTest, AChangeTakenBackBeforeItsWriteWritesNothing) {
    typeDelay("120");
    ctrlZ();
    // Time enough for a write still waiting to show up, so the empty list below means something.
    rig.steps(8);
    EXPECT_TRUE(written().empty());
    EXPECT_EQ(controller(DELAY_ON_1(K)), CONTROLLER_DELAY);
    EXPECT_EQ(delay()->text(), "300");
}

// A change is measured against the value in `device`, within the bits of the mask. The result
// tells whether a change remains: 300 over a held 300 gives none, 120 gives one, and 300 again
// removes it.
TEST(ChangeHistory, KeepsTheControllersValueAndForgetsAChangeMadeUndoneByHand) {
    ChangeHistory history;
    Image device{};
    setRegisterValue(device, 12, 300);
    EXPECT_FALSE(history.committed(12, 0xFFFF, 300, device)) << "no change";
    ASSERT_TRUE(history.committed(12, 0xFFFF, 120, device));
    EXPECT_FALSE(history.committed(12, 0xFFFF, 300, device)) << "back by hand: no change left";
    EXPECT_TRUE(history.isEmpty());
    history.committed(16, 0x0040, 0x0040, device);
    // The masks 0x0040 and 0x003F share no bit, so these remain two changes although both are in
    // register 16.
    history.committed(16, 0x003F, 0x0004, device);  // other bits: a change of its own
    EXPECT_EQ(history.size(), 2u);
    // Registers 20 and 21 alternate, so neighbouring changes are never to the same register and do
    // not merge. The values start at 1 because the device holds 0 there, and 0 would be no change.
    // The last value is DEPTH + 5, and finding it on top shows that the oldest changes are the
    // ones dropped.
    for (std::size_t i = 0; i < ChangeHistory::DEPTH + 5; ++i)
        history.committed(20 + static_cast<int>(i % 2), 0xFFFF, static_cast<std::uint16_t>(i + 1),
                          device);
    EXPECT_EQ(history.size(), ChangeHistory::DEPTH);
    EXPECT_EQ(history.takeLast()->after, ChangeHistory::DEPTH + 5);
}

}  // namespace
}  // namespace zarvo
