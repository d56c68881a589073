// SPDX-License-Identifier: GPL-3.0-or-later
// Every command of the table, given from its button in the window: the button shows the
// table's words, the press lands in the table's register and slot and goes on the wire, and
// the journal names the command the same way when it is given and when it is confirmed.
#include "image/commands.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <ostream>

#include "image/field_captions.h"
#include "support/case_name.h"
#include "support/exchange_rig.h"
#include "support/fake_dialogs.h"
#include "ui/app/journal_wiring.h"
#include "ui/app/operator_buttons.h"
#include "ui/monitor/link_status_bar.h"
#include "ui/window/main_window.h"

namespace zarvo {

void PrintTo(const Command& command, std::ostream* os) {
    *os << command.button;
}

namespace {

using test::ExchangeRig;
using test::FakeDialogs;

// The window as the application wires its command buttons and journal, on a fake line to a
// controller that reports three modules.
struct CommandWindow {
    CommandWindow() {
        setRegisterValue(rig.controller.registers(), MODULE_COUNT_REG, 3);
        rig.steps(2);
    }
    // The requests sent with function 6.
    std::vector<std::vector<std::uint8_t>> writes() const {
        std::vector<std::vector<std::uint8_t>> frames;
        for (const auto& f : rig.port.written)
            if (f.size() > 5 && f[1] == 6) frames.push_back(f);
        return frames;
    }
    std::vector<JournalEntry> commandEntries() {
        std::vector<JournalEntry> entries;
        for (const JournalEntry& e : journal.journal().entries())
            if (e.kind == JournalKind::Command) entries.push_back(e);
        return entries;
    }

    MainWindow window;
    ExchangeRig rig;
    FakeDialogs dialogs;
    OperatorButtons buttons{*window.CTRL, rig.exchange, dialogs};
    LinkStatusBar statusBar;
    JournalWiring journal{window, rig.exchange, buttons, statusBar, dialogs};
};

class CommandTable : public ::testing::TestWithParam<Command> {};

TEST_P(CommandTable, ButtonPressSlotWireAndJournalWordsAreTheTables) {
    const Command& c = GetParam();
    CommandWindow w;
    ASSERT_TRUE(w.rig.exchange.linkUp());
    auto* button = w.window.CTRL->findChild<QPushButton*>(QString::fromLatin1(c.button));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QString::fromUtf8(c.caption));
    EXPECT_EQ(button->toolTip(), QString::fromUtf8(c.hint));

    w.dialogs.answer = true;
    button->click();
    EXPECT_EQ(w.dialogs.questions,
              c.question ? QStringList{QString::fromUtf8(c.question)} : QStringList{});
    EXPECT_TRUE(w.dialogs.messages.empty());
    EXPECT_EQ(w.rig.exchange.settingImage()[lowByteOf(c.reg)], c.value);
    EXPECT_EQ(pressSlotOf(c.reg), c.slot);
    for (PressSlot slot : PRESS_SLOTS) EXPECT_EQ(w.rig.state.pressed(slot), slot == c.slot);
    if (c.runLamp) {
        EXPECT_EQ(w.window.CTRL->PUSK->color(), *c.runLamp);
    }

    w.rig.steps(3);
    const auto writes = w.writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0][2] << 8 | writes[0][3], c.reg);
    EXPECT_EQ(writes[0][4], 0);
    EXPECT_EQ(writes[0][5], c.value);

    // Given and confirmed, both by the hint; the protocol turns the hint back into the caption.
    const auto entries = w.commandEntries();
    ASSERT_EQ(entries.size(), 2u);
    for (const JournalEntry& e : entries) {
        EXPECT_EQ(e.field, QString::fromUtf8(c.hint));
        EXPECT_EQ(commandCaptionOf(e.field), QString::fromUtf8(c.caption));
    }
    EXPECT_EQ(entries[1].newValue, QString::number(c.value));
}

// Without the link each command is refused at once (none may wait for it: a command reaching a
// fire controller long after it was pressed is a hazard): a service function asks no question,
// nothing is stored and the journal has no entry.
TEST_P(CommandTable, WithoutTheLinkIsRefusedAsTheTableSays) {
    const Command& c = GetParam();
    CommandWindow w;
    w.rig.controller.connected = false;
    w.rig.steps(Exchange::LINK_HOLD + 1);
    ASSERT_FALSE(w.rig.exchange.linkUp());
    const Image before = w.rig.exchange.settingImage();
    w.dialogs.answer = true;
    w.window.CTRL->findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
    ASSERT_FALSE(c.withoutLink);
    ASSERT_EQ(w.dialogs.messages.size(), 1u);
    EXPECT_EQ(w.dialogs.messages[0].first, MessageKind::Error);
    EXPECT_EQ(w.dialogs.messages[0].second, QString::fromUtf8(NOT_CONNECTED_TEXT));
    if (c.service) {
        EXPECT_TRUE(w.dialogs.questions.empty());
    }
    EXPECT_EQ(w.rig.exchange.settingImage(), before);
    EXPECT_FALSE(w.rig.state.pressed(c.slot));
    EXPECT_TRUE(w.commandEntries().empty());
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandTable, ::testing::ValuesIn(COMMANDS), test::CaseName());

}  // namespace
}  // namespace zarvo
