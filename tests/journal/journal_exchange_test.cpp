// SPDX-License-Identifier: GPL-3.0-or-later
// The journal fed by the exchange behind the real window, on a fake line to the simulated
// controller: what the controller reports, what the operator types, an outage and a refusal.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "image/commands.h"
#include "image/field_captions.h"
#include "image/field_codec.h"
#include "journal/journal_observer.h"
#include "link/exchange_line.h"
#include "support/frame_bytes.h"
#include "support/window_rig.h"

namespace zarvo::test {
namespace {

// The operator's keys into a field: each character, then Enter.
void typeAndEnter(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    // Selecting the old text first makes the first typed character replace it, so "120" typed over
    // "300" gives "120" and not a mix of both.
    edit->selectAll();
    for (const QChar c : text) {
        // The key code stays 0 because the edit takes the character from the event's text.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit, &press);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &enter);
    // The release follows the press so that the stroke is complete for whatever handles either
    // half of it.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &release);
}

// Joins a real window and exchange to a simulated controller, with an observer turning what the
// exchange does into journal entries. A test notes the journal's size, changes the controller or
// types, runs the rig's steps, and then looks only at entries added since.
class JournalOnLine : public ::testing::Test {
protected:
    void SetUp() override {
        // The registers are filled before the first step, so the link comes up on this
        // configuration and the tests start from settled values.
        Image& regs = w.rig.controller.registers();
        setRegisterValue(regs, FIRMWARE_REG, 0x0305);
        setRegisterValue(regs, MODULE_COUNT_REG, 3);
        for (int k = 0; k < 3; ++k) setRegisterValue(regs, CONFIG_REG(k), 4);  // a fan
        // This is the old value that the delay tests type over, with 120 and with 77.
        setRegisterValue(regs, DELAY_ON_1(0), 300);
        // Each reading of the clock is one millisecond later than the last, starting at
        // 09:00:00.001. Times are therefore repeatable, and two separate readings can't be equal.
        observer.setClock([this] { return START.addMSecs(++ticks); });
        w.rig.steps(4);
        // A fatal failure here keeps the test body from running against a dead link.
        ASSERT_TRUE(w.rig.exchange.linkUp());
    }

    // The entries since `from` of `kind`.
    std::vector<JournalEntry> entriesOf(JournalKind kind, std::size_t from = 0) const {
        // The entries are copied out, so the result stays valid while the journal goes on growing.
        std::vector<JournalEntry> found;
        // `from` is a position in the whole journal, not among the entries of this kind; take it
        // from entries().size() before acting.
        for (std::size_t i = from; i < journal.entries().size(); ++i) {
            if (journal.entries()[i].kind == kind) found.push_back(journal.entries()[i]);
        }
        return found;
    }

    // The caption of a field as the window bears it, where a label bears it.
    QString windowCaption(const FieldDesc& f) {
        const QString label = wordsOf(f).label;
        if (label.isEmpty()) return wordsOf(f).caption;
        // The label's text is looked up as an object name. When no widget has that name, or the
        // one found is not a QLabel, the cast gives null and the field's own caption is used.
        const auto* bearer = w.window.findChild<QWidget*>(label);
        if (const auto* text = qobject_cast<const QLabel*>(bearer)) return text->text();
        return wordsOf(f).caption;
    }

    const QDateTime START{QDate(2025, 3, 14), QTime(9, 0)};
    int ticks = 0;
    BoundWindowRig w;
    Journal journal;
    // Declared last because it is built from the exchange and the journal, and its clock uses
    // START and ticks. Members are destroyed in reverse order, so it goes before all of them.
    JournalObserver observer{w.rig.exchange, journal,
                             [](const Verdict& v) { return verdictText(v); }};
};

TEST_F(JournalOnLine, EachStateBitOnTheLineIsOneEntryInOrderWithTheWindowsCaption) {
    // Entries made while the link came up lie before this position and are left out.
    const std::size_t from = journal.entries().size();
    Image& regs = w.rig.controller.registers();
    struct Change {
        int reg;
        std::uint16_t value;
        std::vector<std::pair<FieldId, int>> lamps;  // the lamps that change, in field order
    };
    // Five register changes make six entries, because the fault bit of module 2 moves both IN3 and
    // STATE. The rows build on each other: the last one can switch input 1 off only because the
    // first switched it on.
    const Change changes[] = {
        {INPUT_REG(1), 1 << 0, {{FieldId::IN1, 1}}},    // input 1 goes on
        {OUTPUT_REG(1), 1 << 0, {{FieldId::OUT1, 1}}},  // output 1 follows
        {OUTPUT_REG(0), 1 << 8, {{FieldId::RELAY1, 0}}},
        {FAULT_REG(2), 1 << 6, {{FieldId::IN3, 2}, {FieldId::STATE, 2}}},  // input 3's fault
        {INPUT_REG(1), 0, {{FieldId::IN1, 1}}},                            // input 1 back off
    };
    // Both images are kept for each lamp, since the comparison runs after all the changes, when
    // the exchange holds only the final state.
    struct Expected {
        const FieldDesc* field;
        Image before;
        Image after;
    };
    std::vector<Expected> expected;
    for (const Change& c : changes) {
        // Setting a controller register does not touch this image; the exchange learns of the
        // change only during the steps below.
        const Image before = w.rig.exchange.deviceImage();
        setRegisterValue(regs, c.reg, c.value);
        w.rig.steps(2);
        for (const auto& [id, module] : c.lamps)
            expected.push_back({&fieldOf(id, module), before, w.rig.exchange.deviceImage()});
    }
    const auto state = entriesOf(JournalKind::State, from);
    // Fatal on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(state.size(), expected.size());
    for (std::size_t i = 0; i < state.size(); ++i) {
        const FieldDesc& f = *expected[i].field;
        SCOPED_TRACE(controlName(f).toStdString());
        EXPECT_EQ(state[i].module, f.module);
        EXPECT_EQ(state[i].field, windowCaption(f));
        EXPECT_EQ(state[i].oldValue, valueWords(f, expected[i].before));
        EXPECT_EQ(state[i].newValue, valueWords(f, expected[i].after));
        if (i > 0) {
            EXPECT_LE(state[i - 1].time, state[i].time);
        }
    }
    // Nothing the operator did: no write.
    EXPECT_TRUE(entriesOf(JournalKind::Write, from).empty());
}

TEST_F(JournalOnLine, ATypedDelayIsOneWriteEntryWithOldAndNewValue) {
    const std::size_t from = journal.entries().size();
    // Taken before typing, as the accepted write will replace the 300 held here.
    const Image before = w.rig.exchange.deviceImage();
    typeAndEnter(w.window.DEV[0]->TD1, QStringLiteral("120"));
    w.rig.steps(6);
    // Proves that the controller took the 120, so the entry below is compared with a write that
    // really happened.
    ASSERT_EQ(registerValue(w.rig.controller.registers(), DELAY_ON_1(0)), 120);
    const auto writes = entriesOf(JournalKind::Write, from);
    ASSERT_EQ(writes.size(), 1u);
    const FieldDesc& td1 = fieldOf(FieldId::TD1, 0);
    EXPECT_EQ(writes[0].module, 0);
    EXPECT_EQ(writes[0].field, windowCaption(td1));
    EXPECT_EQ(writes[0].oldValue, valueWords(td1, before));
    EXPECT_EQ(writes[0].newValue, valueWords(td1, w.rig.exchange.deviceImage()));
    EXPECT_EQ(writes[0].text, moduleName(0) + QStringLiteral(" · ") + windowCaption(td1) +
                                  QStringLiteral(": ") + valueWords(td1, before) +
                                  QStringLiteral(" → ") +
                                  valueWords(td1, w.rig.exchange.deviceImage()));
    // The delay coming back changed from the controller must not be journalled a second time as a
    // state change.
    EXPECT_TRUE(entriesOf(JournalKind::State, from).empty());
}

TEST_F(JournalOnLine, AnOutageGivesLinkDownWithItsReasonThenLinkUp) {
    const std::size_t from = journal.entries().size();
    w.rig.controller.connected = false;
    w.rig.steps(14);
    ASSERT_FALSE(w.rig.exchange.linkUp());
    w.rig.controller.connected = true;
    w.rig.steps(3);
    const auto link = entriesOf(JournalKind::Link, from);
    ASSERT_EQ(link.size(), 2u);
    EXPECT_EQ(link[0].newValue, QStringLiteral("нет"));
    Verdict none;
    none.kind = VerdictKind::NoReply;
    // The expected reason is made by classifying an empty reply to a read, so the test follows the
    // wording instead of repeating it.
    EXPECT_TRUE(link[0].text.contains(
        verdictText(classifyReply(buildReadRequest(1, MAP_96.REG_CNT), nullptr, 0))))
        << link[0].text.toStdString();
    EXPECT_EQ(link[1].newValue, QStringLiteral("есть"));
    EXPECT_LT(link[0].time, link[1].time);
    // Counting all kinds shows that the repeated failed polls added nothing beyond the two link
    // entries.
    EXPECT_EQ(journal.entries().size() - from, 2u);
}

TEST_F(JournalOnLine, ARefusedRegisterIsAWriteEntryWithTheValueAsked) {
    const std::size_t from = journal.entries().size();
    w.rig.controller.model.refuseWrites({DELAY_ON_1(0)});
    const Image before = w.rig.exchange.deviceImage();
    typeAndEnter(w.window.DEV[0]->TD1, QStringLiteral("77"));
    w.rig.steps(12);
    const auto writes = entriesOf(JournalKind::Write, from);
    ASSERT_EQ(writes.size(), 1u);
    const FieldDesc& td1 = fieldOf(FieldId::TD1, 0);
    EXPECT_EQ(writes[0].oldValue, valueWords(td1, before));
    // The refused value does not reach the exchange's image, so the expected words come from a
    // copy of the old image with 77 put in.
    Image asked = before;
    setRegisterValue(asked, DELAY_ON_1(0), 77);
    EXPECT_EQ(writes[0].newValue, valueWords(td1, asked));
    EXPECT_NE(writes[0].text.indexOf(QStringLiteral("отказал")), -1);
}

TEST_F(JournalOnLine, ACommandGivenAndConfirmed) {
    const std::size_t from = journal.entries().size();
    w.rig.exchange.storeCommand(RUN_CMD_REG, CMD_ON);
    // The exchange and the observer are told separately: this call accounts for the entry of
    // giving, and the steps after it for the confirmation.
    observer.commandGiven(RUN_CMD_REG, CMD_ON);
    w.rig.steps(4);
    const auto commands = entriesOf(JournalKind::Command, from);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].field, QStringLiteral("Ком. сигнал ПУСК"));
    EXPECT_EQ(commands[1].field, QStringLiteral("Ком. сигнал ПУСК"));
    EXPECT_EQ(commands[1].newValue, QString::number(CMD_ON));
}

// A command dropped with the link is named by the last one given for its register: a start
// dropped after a stop was confirmed is the start.
TEST_F(JournalOnLine, ADroppedCommandIsTheLastGivenForItsRegister) {
    const std::size_t from = journal.entries().size();
    for (const CommandId id : {CommandId::Stop, CommandId::Start}) {
        const Command& c = commandOf(id);
        ASSERT_TRUE(w.rig.exchange.storeCommand(c.reg, c.value));
        observer.commandGiven(c.reg, c.value);
        if (id == CommandId::Stop) {
            // Stop is confirmed within these steps. The line is cut only afterwards, so Start is
            // accepted while the link still counts as up but can't reach the controller.
            w.rig.steps(4);
            w.rig.controller.connected = false;
        }
    }
    w.rig.steps(Exchange::LINK_HOLD + 2);
    const auto commands = entriesOf(JournalKind::Command, from);
    ASSERT_FALSE(commands.empty());
    EXPECT_TRUE(commands.back().text.contains(QStringLiteral("не отправлена")))
        << commands.back().text.toStdString();
    EXPECT_EQ(commands.back().field, QString::fromUtf8(commandOf(CommandId::Start).hint));
}

// A well-formed echo of a write, put on the line as the reply to a read, of a register far
// past the image, just past it, or inside it: no entry, no write nobody made, no crash.
TEST_F(JournalOnLine, AWriteEchoAnsweringAReadMakesNoEntry) {
    const std::size_t from = journal.entries().size();
    // For 0xE000 the frame begins 01 06 E0 00 12 34, followed by its checksum.
    for (const int reg : {0xE000, 0x0100, DELAY_ON_1(0)}) {
        SCOPED_TRACE(reg);
        w.rig.exchange.tick();  // the evaluation of the last reply, then a read goes out
        // Byte 1 is the Modbus function code, and 3 is a read; without this check the echo might
        // answer a real write.
        ASSERT_EQ(w.rig.port.lastWrite()[1], 3);
        const std::vector<std::uint8_t> echo =
            withCrc({0x01, 0x06, static_cast<std::uint8_t>(reg >> 8),
                     static_cast<std::uint8_t>(reg & 0xFF), 0x12, 0x34});
        w.rig.port.feed(echo);
        w.rig.exchange.COMPORTRxChar(static_cast<int>(echo.size()));
    }
    // A reply is evaluated on the following tick, so the last echo needs one more.
    w.rig.exchange.tick();
    EXPECT_TRUE(entriesOf(JournalKind::Write, from).empty());
    // The third echo names a register inside the image, where a wrongly applied value would show.
    EXPECT_NE(registerValue(w.rig.exchange.deviceImage(), DELAY_ON_1(0)), 0x1234);
}

// What was given up is recorded: an upload ended by another line, and a start dropped when
// the link went down before it was confirmed.
TEST_F(JournalOnLine, AnInterruptedUploadAndADroppedCommandAreEntries) {
    const std::size_t from = journal.entries().size();
    Image file = w.rig.exchange.settingImage();
    // Two settings differ from the present ones, which gives the upload something to write; two
    // steps later the restart interrupts it.
    setRegisterValue(file, DELAY_ON_1(1), 41);
    setRegisterValue(file, DELAY_OFF_1(1), 42);
    w.rig.exchange.loadConfiguration(file);
    w.rig.steps(2);
    w.rig.exchange.restart(true);
    w.rig.steps(4);
    const auto files = entriesOf(JournalKind::File, from);
    ASSERT_FALSE(files.empty());
    EXPECT_TRUE(files.back().text.contains(QStringLiteral("прервана")))
        << files.back().text.toStdString();

    // The second half needs a live link again after the restart, or there would be no link to
    // lose.
    ASSERT_TRUE(w.rig.exchange.linkUp());
    w.rig.controller.connected = false;
    w.rig.exchange.storeCommand(RUN_CMD_REG, CMD_ON);
    w.rig.steps(Exchange::LINK_HOLD + 2);
    const auto commands = entriesOf(JournalKind::Command, from);
    ASSERT_FALSE(commands.empty());
    EXPECT_TRUE(commands.back().text.contains(QStringLiteral("не отправлена")))
        << commands.back().text.toStdString();
}

}  // namespace
}  // namespace zarvo::test
