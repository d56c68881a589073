// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/operator/commands.h"

#include <gtest/gtest.h>
#include <functional>

#include "support/case_name.h"
#include "support/exchange_rig.h"
#include "support/fake_dialogs.h"
#include "support/golden_frames.h"
#include "ui/app/operator_buttons.h"
#include "ui/widgets/lamp.h"
#include "ui/window/control_panel.h"

namespace zarvo {
namespace {

using test::ExchangeRig;
using test::FakeDialogs;

constexpr int RUN_LOW = 189;      // low byte of register 94
constexpr int SERVICE_LOW = 191;  // low byte of register 95

// Dialogs whose question can let the exchange run while the box is open.
class AnsweringDialogs : public FakeDialogs {
public:
    bool question(const QString& text) override {
        if (whileOpen) whileOpen();
        return FakeDialogs::question(text);
    }
    std::function<void()> whileOpen;
};

class CommandsTest : public ::testing::Test {
protected:
    // Real exchanges with a controller reporting `moduleCount` modules until the link is up and
    // the start-up's module search is done; an answered read is then in flight.
    void linkUp(int moduleCount) {
        setRegisterValue(rig.controller.registers(), MODULE_COUNT_REG,
                         static_cast<std::uint16_t>(moduleCount));
        rig.steps(2);
        ASSERT_EQ(rig.state.LINK_CNT, 10);
    }
    // Then the read in flight taken and failed exchanges down to `linkCnt`, with a module search
    // requested five failures before the end, so that FIND_CNT is 0 again.
    void failDownTo(int linkCnt) {
        rig.controller.connected = false;
        rig.step();
        for (int failures = 10 - linkCnt; failures > 0; --failures) {
            if (failures == Exchange::FIND_REPLIES) rig.exchange.requestModuleSearch();
            rig.step();
        }
        rig.controller.connected = true;
        ASSERT_EQ(rig.state.LINK_CNT, linkCnt);
        ASSERT_EQ(rig.state.FIND_CNT, 0);
    }
    void setLink(int linkCnt, int moduleCount) {
        linkUp(moduleCount);
        failDownTo(linkCnt);
    }

    ExchangeRig rig;
    Lamp pusk{nullptr, LampColor::Gray};
    AnsweringDialogs dialogs;
    OperatorCommands commands{rig.exchange, [this](LampColor c) { pusk.setColor(c); }, dialogs};
};

enum class Button { Reset, Restore, Find };

struct ServiceRow {
    const char* name;
    Button button;
    int linkCnt;
    int moduleCount;
    bool answer;
    // What the click leads to:
    int messageKind;  // -1 none, else a MessageKind
    const char* message;
    const char* question;
    int serviceByte;  // SET_IMG byte 191 afterwards
    int findCnt;      // FIND_CNT afterwards (0 before)
};

const char* const NONE = nullptr;
constexpr int ERR = static_cast<int>(MessageKind::Error);
constexpr int INFO = static_cast<int>(MessageKind::Information);

const ServiceRow SERVICE_ROWS[] = {
    {"ResetLinkDown", Button::Reset, 0, 3, true, ERR, NOT_CONNECTED_TEXT, NONE, 0, 0},
    {"ResetNoModules", Button::Reset, 10, 0, true, INFO, NOT_SUPPORTED_TEXT, NONE, 0, 0},
    {"ResetCancel", Button::Reset, 10, 3, false, -1, NONE, RESET_QUESTION_TEXT, 0, 0},
    {"ResetOk", Button::Reset, 10, 3, true, -1, NONE, RESET_QUESTION_TEXT, CMD_ON, 0},
    {"RestoreLinkDown", Button::Restore, 0, 0, true, ERR, NOT_CONNECTED_TEXT, NONE, 0, 0},
    {"RestoreNoModules", Button::Restore, 1, 0, true, INFO, NOT_SUPPORTED_TEXT, NONE, 0, 0},
    {"RestoreCancel", Button::Restore, 10, 1, false, -1, NONE, RESTORE_QUESTION_TEXT, 0, 0},
    {"RestoreOk", Button::Restore, 10, 1, true, -1, NONE, RESTORE_QUESTION_TEXT, CMD_OFF, 0},
    {"FindLinkDown", Button::Find, 0, 3, true, ERR, NOT_CONNECTED_TEXT, NONE, 0, 0},
    {"FindNoModules", Button::Find, 10, 0, true, INFO, NOT_SUPPORTED_TEXT, NONE, 0, 0},
    {"FindOk", Button::Find, 10, 3, false, -1, NONE, NONE, 0, 5},
};

class ServiceCommandTest : public CommandsTest, public ::testing::WithParamInterface<ServiceRow> {};

TEST_P(ServiceCommandTest, PreconditionsMessagesAndWhatIsStored) {
    const ServiceRow& row = GetParam();
    linkUp(row.moduleCount);
    // SET_IMG all 0: the operator's 0 for the module count (a register never written) is taken
    // in by the read in flight, whose image is unchanged.
    rig.view.editRegister(MODULE_COUNT_REG, 0);
    failDownTo(row.linkCnt);
    ASSERT_EQ(rig.exchange.settingImage(), Image{});
    dialogs.answer = row.answer;
    switch (row.button) {
        case Button::Reset:
            commands.RES_BUTClick();
            break;
        case Button::Restore:
            commands.RESTOREClick();
            break;
        case Button::Find:
            commands.FINDClick();
            break;
    }

    if (row.messageKind < 0) {
        EXPECT_TRUE(dialogs.messages.empty());
    } else {
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(static_cast<int>(dialogs.messages[0].first), row.messageKind);
        EXPECT_EQ(dialogs.messages[0].second, QString::fromUtf8(row.message));
    }
    EXPECT_EQ(dialogs.questions,
              row.question ? QStringList{QString::fromUtf8(row.question)} : QStringList{});
    Image expected{};
    expected[SERVICE_LOW] = static_cast<std::uint8_t>(row.serviceByte);
    EXPECT_EQ(rig.exchange.settingImage(), expected) << "only byte 191 may change";
    EXPECT_EQ(rig.state.FIND_CNT, row.findCnt);
    EXPECT_EQ(pusk.color(), LampColor::Gray);
}

INSTANTIATE_TEST_SUITE_P(Rows, ServiceCommandTest, ::testing::ValuesIn(SERVICE_ROWS),
                         test::CaseName());

// Start and stop need the link, as the service commands do: pressed without it they are
// refused at once and never kept for later. With the link up they act without a question.
TEST_F(CommandsTest, StartAndStopActOnlyWithTheLink) {
    setRegisterValue(rig.controller.registers(), RUN_CMD_REG, 0x1200);  // taken into SET_IMG
    setLink(10, 0);
    ASSERT_EQ(rig.exchange.settingImage()[highByteOf(RUN_CMD_REG)], 0x12);
    commands.GO_BUTClick();
    EXPECT_EQ(rig.exchange.settingImage()[RUN_LOW], CMD_ON);
    EXPECT_EQ(pusk.color(), LampColor::Red);
    commands.ST_BUTClick();
    EXPECT_EQ(rig.exchange.settingImage()[RUN_LOW], CMD_OFF);
    EXPECT_EQ(pusk.color(), LampColor::Green);
    EXPECT_EQ(rig.exchange.settingImage()[highByteOf(RUN_CMD_REG)], 0x12) << "the high byte stays";
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.questions.isEmpty());

    rig.controller.connected = false;
    rig.steps(12);
    ASSERT_EQ(rig.state.LINK_CNT, 0);
    dialogs.messages.clear();
    pusk.setColor(LampColor::Gray);
    const Image before = rig.exchange.settingImage();
    commands.GO_BUTClick();
    commands.ST_BUTClick();
    EXPECT_EQ(rig.exchange.settingImage(), before);
    EXPECT_EQ(pusk.color(), LampColor::Gray);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].second, QString::fromUtf8(NOT_CONNECTED_TEXT));
}

// The link was lost while the question was open: the OK is refused as a press without the
// link is, and nothing is stored for later.
TEST_F(CommandsTest, AnOkGivenAfterTheLinkWasLostIsRefused) {
    setRegisterValue(rig.controller.registers(), MODULE_COUNT_REG, 3);
    rig.steps(3);
    ASSERT_EQ(rig.state.LINK_CNT, 10);
    dialogs.whileOpen = [this] {
        rig.controller.connected = false;
        rig.steps(12);
    };
    commands.RES_BUTClick();
    EXPECT_EQ(rig.state.LINK_CNT, 0);
    EXPECT_EQ(rig.exchange.settingImage()[SERVICE_LOW], 0);
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages.back().second, QString::fromUtf8(NOT_CONNECTED_TEXT));
}

// The commands carried out by the real exchange against a simulated controller.
class CommandExchangeTest : public CommandsTest {
protected:
    CommandExchangeTest() {
        setRegisterValue(rig.controller.registers(), MODULE_COUNT_REG, 3);
        rig.steps(3);  // link up
    }
    std::vector<int>& written() { return rig.controller.writtenRegisters; }
};

TEST_F(CommandExchangeTest, FireAlarmResetIsWrittenOnceAndClearedInBothImages) {
    commands.RES_BUTClick();
    for (int i = 0; i < 4 && written().empty(); ++i) rig.step();
    ASSERT_EQ(written(), std::vector<int>{SERVICE_CMD_REG});
    EXPECT_EQ(rig.port.lastWrite()[5], CMD_ON);
    rig.step();  // the confirmation
    EXPECT_EQ(rig.exchange.settingImage()[SERVICE_LOW], 0);
    EXPECT_EQ(rig.exchange.deviceImage()[SERVICE_LOW], 0);
    rig.steps(8);
    EXPECT_EQ(written(), std::vector<int>{SERVICE_CMD_REG}) << "never repeated";
}

TEST_F(CommandExchangeTest, StartThenStopBeforeTheNextReadWritesOnlyStop) {
    commands.GO_BUTClick();
    commands.ST_BUTClick();
    rig.steps(8);
    EXPECT_EQ(written(), std::vector<int>{RUN_CMD_REG});
    EXPECT_EQ(rig.controller.registers()[RUN_LOW], CMD_OFF);
    EXPECT_EQ(pusk.color(), LampColor::Green);
}

TEST_F(CommandExchangeTest, SearchFitsThePanelsAtTheNextGoodRead) {
    const int fits = rig.view.fits;
    commands.FINDClick();
    rig.steps(2);
    EXPECT_EQ(rig.view.fits, fits + 1);
}

TEST_F(CommandExchangeTest, SearchLapsesWhenFiveRepliesFailBeforeTheNextGoodRead) {
    for (int failures : {4, 5}) {
        SCOPED_TRACE(failures);
        rig.controller.connected = false;
        rig.step();  // the answered read in flight
        commands.FINDClick();
        rig.steps(failures - 1);
        rig.controller.connected = true;
        const int fits = rig.view.fits;
        rig.steps(3);  // the last failure, then good reads
        EXPECT_EQ(rig.view.fits, failures < 5 ? fits + 1 : fits);
    }
}

// The command buttons against a controller that keeps what is written (a reset or a restore
// it is still busy with, a start it runs), frame by frame on the line.
class CommandPressTest : public CommandsTest {
protected:
    CommandPressTest() {
        rig.controller = test::SimulatedController(test::passiveController());
        setRegisterValue(rig.controller.registers(), MODULE_COUNT_REG, 3);
        setRegisterValue(rig.controller.registers(), FIRMWARE_REG, 0x0305);
    }
    void linkUp() {
        rig.steps(4);
        ASSERT_EQ(rig.state.LINK_CNT, 10);
    }
    // Frames written to the run or the service command register.
    std::vector<std::vector<std::uint8_t>> commandFrames() const {
        std::vector<std::vector<std::uint8_t>> frames;
        for (const auto& f : rig.port.written)
            if (f[1] == 6 && isCommandRegister(f[2] << 8 | f[3])) frames.push_back(f);
        return frames;
    }
};

struct PressRow {
    const char* name;
    void (OperatorCommands::*button)();
    int reg;
    std::uint8_t value;
    const std::vector<std::uint8_t>* frame;
};
void PrintTo(const PressRow& row, std::ostream* os) {
    *os << row.name;
}

const PressRow PRESS_ROWS[] = {
    {"Start", &OperatorCommands::GO_BUTClick, RUN_CMD_REG, CMD_ON, &test::golden::START_94},
    {"Stop", &OperatorCommands::ST_BUTClick, RUN_CMD_REG, CMD_OFF, &test::golden::STOP_94},
    {"Reset", &OperatorCommands::RES_BUTClick, SERVICE_CMD_REG, CMD_ON, &test::golden::RESET_95},
    {"Restore", &OperatorCommands::RESTOREClick, SERVICE_CMD_REG, CMD_OFF,
     &test::golden::RESTORE_95},
};

class EachPress : public CommandPressTest, public ::testing::WithParamInterface<PressRow> {};

// The controller already reports the command's value: each press is written all the same, once.
TEST_P(EachPress, IsWrittenOnceEvenWhenTheControllerReportsItsValue) {
    const PressRow& row = GetParam();
    setRegisterValue(rig.controller.registers(), row.reg, row.value);
    linkUp();
    ASSERT_EQ(registerValue(rig.exchange.deviceImage(), row.reg), row.value);
    for (std::size_t press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        (commands.*row.button)();
        rig.steps(8);
        EXPECT_EQ(commandFrames(), std::vector<std::vector<std::uint8_t>>(press, *row.frame));
    }
    rig.steps(10);
    EXPECT_EQ(commandFrames().size(), 2u) << "nothing without a press";
    EXPECT_EQ(dialogs.messages.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Buttons, EachPress, ::testing::ValuesIn(PRESS_ROWS), test::CaseName());

// A command register in which SET_IMG differs from the controller without a press (a value
// shown from elsewhere) is never written.
TEST_F(CommandPressTest, ACommandRegisterDifferingWithoutAPressIsNeverWritten) {
    linkUp();
    // Values entered into the command registers as into any setting, without a press.
    rig.view.edit(RUN_LOW, CMD_ON);
    rig.view.edit(SERVICE_LOW, CMD_OFF);
    rig.steps(10);
    EXPECT_TRUE(rig.port.written.size() > 10);
    EXPECT_TRUE(commandFrames().empty());
}

// Pressed while the link is down: refused at once and never sent when the line comes back,
// whether or not the controller changed meanwhile.
TEST_F(CommandPressTest, PressDuringAnOutageIsRefusedAndNeverSent) {
    for (bool changed : {false, true}) {
        SCOPED_TRACE(changed);
        setRegisterValue(rig.controller.registers(), RUN_CMD_REG, CMD_ON);
        linkUp();
        const std::size_t before = commandFrames().size();
        rig.controller.connected = false;
        rig.steps(12);
        ASSERT_EQ(rig.state.LINK_CNT, 0);
        dialogs.messages.clear();
        commands.GO_BUTClick();
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].second, QString::fromUtf8(NOT_CONNECTED_TEXT));
        if (changed) setRegisterValue(rig.controller.registers(), DELAY_ON_1(3), 42);
        rig.controller.connected = true;
        rig.steps(10);
        EXPECT_EQ(commandFrames().size(), before);
    }
}

// Pressed with the link up, but the link went down before its write was confirmed: dropped
// with the same message, and never sent once the line is back.
TEST_F(CommandPressTest, PressNotSentWhenTheLinkGoesDownIsDroppedWithAMessage) {
    linkUp();
    const std::size_t before = commandFrames().size();
    rig.controller.connected = false;
    commands.GO_BUTClick();
    rig.steps(14);
    ASSERT_EQ(rig.state.LINK_CNT, 0);
    ASSERT_FALSE(rig.view.messages.empty());
    EXPECT_EQ(rig.view.messages.back().second, QString::fromUtf8(NOT_CONNECTED_TEXT));
    const std::size_t sentWhileDown = commandFrames().size();
    EXPECT_GT(sentWhileDown, before) << "sent, and sent again while the link still counted up";
    rig.controller.connected = true;
    rig.steps(10);
    EXPECT_EQ(commandFrames().size(), sentWhileDown);
    EXPECT_NE(rig.controller.registers()[RUN_LOW], CMD_ON);
}

TEST(OperatorButtons, EveryButtonRunsItsHandler) {
    test::ExchangeRecorder view;
    test::FakePort port;
    Exchange exchange(port, view);
    FakeDialogs dialogs;
    ControlPanel panel;
    OperatorButtons buttons(panel, exchange, dialogs);

    for (QPushButton* b : {panel.GO_BUT, panel.ST_BUT, panel.RES_BUT, panel.RESTORE, panel.FIND})
        b->click();
    EXPECT_EQ(dialogs.messages.size(), 5u) << "each reports the link down";
    panel.SAVE_CFG->click();
    panel.LOAD_CFG->click();
    EXPECT_EQ(dialogs.lastNamesOffered, QStringList({"", "*.dat"}));
}

}  // namespace
}  // namespace zarvo
