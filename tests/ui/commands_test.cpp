#include "ui/commands.h"

#include <gtest/gtest.h>
#include <functional>

#include "support/exchange_rig.h"
#include "support/fake_dialogs.h"
#include "ui/control_panel.h"
#include "ui/operator_buttons.h"
#include "ui/widgets/lamp.h"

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
    void setLink(int linkCnt, int moduleCount) {
        rig.state.LINK_CNT = linkCnt;
        rig.state.DEV_IMG[lowByteOf(MODULE_COUNT_REG)] = static_cast<std::uint8_t>(moduleCount);
    }

    ExchangeRig rig;
    Lamp pusk{nullptr, LampColor::Gray};
    AnsweringDialogs dialogs;
    OperatorCommands commands{rig.exchange, pusk, dialogs};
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
    setLink(row.linkCnt, row.moduleCount);
    rig.state.FIND_CNT = 0;
    rig.state.SET_IMG.fill(0);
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
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandsTest, StartAndStopActWithoutAnyPrecondition) {
    setLink(0, 0);
    rig.state.SET_IMG[188] = 0x12;
    commands.GO_BUTClick();
    EXPECT_EQ(rig.exchange.settingImage()[RUN_LOW], CMD_ON);
    EXPECT_EQ(pusk.color(), LampColor::Red);
    commands.ST_BUTClick();
    EXPECT_EQ(rig.exchange.settingImage()[RUN_LOW], CMD_OFF);
    EXPECT_EQ(pusk.color(), LampColor::Green);
    EXPECT_EQ(rig.exchange.settingImage()[188], 0x12) << "the high byte stays";
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.questions.isEmpty());
}

TEST_F(CommandsTest, AnOkGivenAfterTheLinkWasLostStillStoresTheCommand) {
    setRegisterValue(rig.controller.regs, MODULE_COUNT_REG, 3);
    rig.steps(3);
    ASSERT_EQ(rig.state.LINK_CNT, 10);
    dialogs.whileOpen = [this] {
        rig.controller.connected = false;
        rig.steps(12);
    };
    commands.RES_BUTClick();
    EXPECT_EQ(rig.state.LINK_CNT, 0);
    EXPECT_EQ(rig.exchange.settingImage()[SERVICE_LOW], CMD_ON);
}

// The commands carried out by the real exchange against a simulated controller.
class CommandExchangeTest : public CommandsTest {
protected:
    CommandExchangeTest() {
        setRegisterValue(rig.controller.regs, MODULE_COUNT_REG, 3);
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
    EXPECT_EQ(rig.controller.regs[RUN_LOW], CMD_OFF);
    EXPECT_EQ(pusk.color(), LampColor::Green);
}

TEST_F(CommandExchangeTest, StartWhileTheControllerAlreadyRunsWritesNothing) {
    rig.controller.regs[RUN_LOW] = CMD_ON;
    rig.steps(3);
    commands.GO_BUTClick();
    rig.steps(8);
    EXPECT_TRUE(written().empty());
    EXPECT_EQ(pusk.color(), LampColor::Red);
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

TEST(OperatorButtons, EveryButtonRunsItsHandler) {
    test::ExchangeRecorder view;
    test::FakePort port;
    Exchange exchange(port, view);
    FakeDialogs dialogs;
    ControlPanel panel;
    OperatorButtons buttons(panel, exchange, dialogs);

    panel.GO_BUT->click();
    EXPECT_EQ(panel.PUSK->color(), LampColor::Red);
    panel.ST_BUT->click();
    EXPECT_EQ(panel.PUSK->color(), LampColor::Green);
    for (QPushButton* b : {panel.RES_BUT, panel.RESTORE, panel.FIND}) b->click();
    EXPECT_EQ(dialogs.messages.size(), 3u) << "each reports the link down";
    panel.SAVE_CFG->click();
    panel.LOAD_CFG->click();
    EXPECT_EQ(dialogs.lastNamesOffered, QStringList({"", "*.dat"}));
}

}  // namespace
}  // namespace zarvo
