// SPDX-License-Identifier: GPL-3.0-or-later
// The exchange cycle against a fake port and a fake window, one tick at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "link/exchange.h"
#include "link/exchange_clock.h"
#include "link/frames.h"
#include "support/exchange_recorder.h"
#include "support/fake_port.h"
#include "support/frame_bytes.h"
#include "support/golden_frames.h"
#include "support/simulated_controller.h"

namespace zarvo {
namespace {

namespace golden = test::golden;

using Bytes = std::vector<std::uint8_t>;
using test::ExchangeRecorder;
using test::FakePort;

using golden::READ_116;
using golden::READ_96;
const Bytes& EXCEPTION = golden::WRITE_REFUSED;

class ExchangeTest : public ::testing::Test {
protected:
    ExchangeTest() {
        view.record(ex);
        setRegisterValue(controller, OUTPUT_REG(0), 0x0102);  // module 0: some setting
        setRegisterValue(controller, DELAY_ON_1(2), 10);      // module 2: switch-on delay 1
        setRegisterValue(controller, FIRMWARE_REG, 0x0305);
        setRegisterValue(controller, MODULE_COUNT_REG, 3);
        setRegisterValue(controller, START_MASK_REG(4), 0x0007);  // a start-source mask
    }

    // The controller answers the last request the way a real one would.
    void answer() {
        port.feed(fake.answer(port.lastWrite()));
        deliver();
    }
    void deliver() { ex.COMPORTRxChar(static_cast<int>(port.waiting.size())); }
    // Tick, then let the controller answer what was sent.
    void cycle() {
        ex.tick();
        answer();
    }
    // Start-up, then the first accepted read and the map switch to 116 registers.
    void linkUp() {
        cycle();
        cycle();
        ASSERT_EQ(st.LINK_CNT, 10);
        ASSERT_EQ(st.REG_CNT, 116);
    }
    int writesSent() const {
        int n = 0;
        for (const Bytes& f : port.written) n += f[1] == 6;
        return n;
    }

    test::SimulatedController fake{test::passiveController()};
    Image& controller = fake.registers();
    FakePort port;
    ExchangeRecorder view;
    Exchange ex{port, view};
    const CycleState& st = ex.state();
};

TEST_F(ExchangeTest, TracedCycleWritesOneChangedDelay) {
    linkUp();
    cycle();  // a read reply equal to DEV_IMG
    const int shows = view.shows();
    EXPECT_EQ(port.lastWrite(), READ_116);

    view.edit(41, 15);  // operator types 15 into the delay field
    ex.tick();          // evaluation: found register 20, reply not accepted; write goes out
    EXPECT_EQ(port.lastWrite(), golden::WRITE_20_15);
    EXPECT_TRUE(st.WR_PEND);
    EXPECT_EQ(st.WR_REG, 20);
    answer();
    ex.tick();  // confirmation, then a read
    EXPECT_FALSE(st.WR_PEND);
    EXPECT_EQ(registerValue(ex.deviceImage(), 20), 15);
    EXPECT_EQ(port.lastWrite(), READ_116);
    answer();
    ex.tick();  // accepted, equal to DEV_IMG: no redisplay
    EXPECT_EQ(view.shows(), shows);
    EXPECT_EQ(st.LINK_CNT, 10);
    EXPECT_EQ(writesSent(), 1);
}

TEST_F(ExchangeTest, FirstReplyAfterStartIsTakenAndNoWriteFollows) {
    view.edit(7, 99);  // the controls hold something else before any reply
    ex.tick();
    EXPECT_EQ(port.lastWrite(), READ_96);
    answer();
    ex.tick();
    EXPECT_FALSE(st.WR_PEND);
    EXPECT_EQ(st.LINK_CNT, 10);
    EXPECT_EQ(view.online, LampColor::Green);
    EXPECT_EQ(view.shows(), 1);
    EXPECT_EQ(view.shown.back(), ex.deviceImage());
    EXPECT_EQ(view.fits, 1);
    EXPECT_EQ(st.FIND_CNT, 0);
    EXPECT_EQ(registerValue(ex.deviceImage(), 20), 10);
    EXPECT_EQ(port.lastWrite(), READ_116);  // firmware 3.05 switched the map
    EXPECT_EQ(ex.deviceImage()[highByteOf(START_MASK_REG(4))],
              0);  // masks not yet read under the 96-register map
    answer();
    ex.tick();
    EXPECT_EQ(ex.deviceImage()[lowByteOf(START_MASK_REG(4))], 7);
    EXPECT_EQ(writesSent(), 0);
}

TEST_F(ExchangeTest, MapFallsBackAfterABadReplyAndReturns) {
    linkUp();
    ex.tick();  // read 116 sent, no answer
    ex.tick();  // bad: back to 96
    EXPECT_EQ(st.REG_CNT, 96);
    EXPECT_EQ(port.lastWrite(), READ_96);
    answer();
    ex.tick();
    EXPECT_EQ(port.lastWrite(), READ_116);
}

TEST_F(ExchangeTest, OldFirmwareStaysOnTheShortMap) {
    setRegisterValue(controller, FIRMWARE_REG, 0x0263);
    for (int i = 0; i < 4; ++i) cycle();
    EXPECT_EQ(port.lastWrite(), READ_96);
    for (int b = 192; b < 232; ++b) EXPECT_EQ(ex.deviceImage()[b], 0) << b;
}

TEST_F(ExchangeTest, TenFailuresTakeTheLinkDownAndKeepClearing) {
    linkUp();
    ex.tick();  // the last answered read is taken; from here on the controller is silent
    const int clears = view.clears;
    for (int i = 1; i <= 9; ++i) ex.tick();
    EXPECT_EQ(st.LINK_CNT, 1);
    EXPECT_EQ(view.clears, clears);
    ex.tick();  // tenth
    EXPECT_EQ(st.LINK_CNT, 0);
    EXPECT_EQ(view.clears, clears + 1);
    ex.tick();
    ex.tick();
    EXPECT_EQ(st.LINK_CNT, 0);
    EXPECT_EQ(view.clears, clears + 3);
    answer();
    ex.tick();
    EXPECT_EQ(st.LINK_CNT, 10);
}

TEST_F(ExchangeTest, BadReplyToAWriteSendsItAgain) {
    linkUp();
    view.edit(41, 15);
    ex.tick();  // evaluation of the last read: write chosen and sent
    ASSERT_EQ(port.lastWrite()[1], 6);
    ex.tick();  // no echo: bad reply, write stays pending and goes out again
    EXPECT_EQ(port.lastWrite(), golden::WRITE_20_15);
    EXPECT_EQ(st.LINK_CNT, 9);
    EXPECT_EQ(writesSent(), 2);
}

TEST_F(ExchangeTest, StatusRegistersAndModuleCountAreNeverWritten) {
    linkUp();
    for (int reg : {1, 2, 9, 74, 85}) view.edit(highByteOf(reg), 0x77);
    ex.tick();
    answer();
    ex.tick();
    EXPECT_EQ(writesSent(), 0);
    EXPECT_EQ(st.WR_REG, 85);  // the scan still met the last difference
    EXPECT_FALSE(st.WR_PEND);
}

TEST_F(ExchangeTest, WritableRule) {
    for (int reg = 0; reg < 128; ++reg) {
        const bool status = reg < 80 && (reg % 8 == 1 || reg % 8 == 2);
        EXPECT_EQ(isWritable(reg), !status && reg != 85) << reg;
    }
}

TEST_F(ExchangeTest, MaskDifferenceIsWrittenOnlyUnderTheLongMap) {
    setRegisterValue(controller, FIRMWARE_REG, 0x0205);
    cycle();
    view.edit(200, 0x12);  // register 100
    cycle();
    cycle();
    EXPECT_EQ(writesSent(), 0);
    EXPECT_EQ(ex.settingImage()[240], 0);
}

TEST_F(ExchangeTest, ServiceCommandIsSentExactlyOnce) {
    linkUp();
    ex.storeCommand(SERVICE_CMD_REG, CMD_ON);  // fire-alarm reset
    ex.tick();
    EXPECT_EQ(port.lastWrite(), (Bytes{0x01, 0x06, 0x00, 0x5F, 0x00, 0xAA, 0x39, 0xA7}));
    EXPECT_EQ(ex.settingImage()[lowByteOf(SERVICE_CMD_REG)], 0);
    EXPECT_FALSE(st.WR_PEND);
    answer();
    // The simulated controller would hold 170; a real one clears it after acting.
    controller[lowByteOf(SERVICE_CMD_REG)] = 0;
    ex.tick();
    EXPECT_EQ(ex.deviceImage()[lowByteOf(SERVICE_CMD_REG)], 0);
    for (int i = 0; i < 3; ++i) cycle();
    EXPECT_EQ(writesSent(), 1);
}

// The values written to register 95, in order.
std::vector<int> serviceWrites(const std::vector<Bytes>& frames) {
    std::vector<int> values;
    for (const Bytes& f : frames) {
        if (f[1] == 6 && (f[2] << 8 | f[3]) == SERVICE_CMD_REG) values.push_back(f[4] << 8 | f[5]);
    }
    return values;
}

TEST_F(ExchangeTest, SecondServiceCommandBeforeTheNextSendIsSent) {
    linkUp();
    ex.storeCommand(SERVICE_CMD_REG, CMD_ON);
    ex.tick();
    answer();
    controller[lowByteOf(SERVICE_CMD_REG)] = 0;
    ex.tick();  // confirmation, read sent; WR_REG stays 95
    answer();
    // The next period's evaluation: accepted, nothing left to write. Its record is published
    // before the period's send; the factory restore is confirmed right then.
    bool pressDue = true;
    QObject::connect(&ex, &Exchange::exchanged, &ex, [&] {
        if (!std::exchange(pressDue, false)) return;
        ASSERT_EQ(st.WR_REG, SERVICE_CMD_REG);
        ex.storeCommand(SERVICE_CMD_REG, CMD_OFF);
    });
    ex.tick();  // then the send: a read, and the new command stays
    ASSERT_FALSE(pressDue);
    EXPECT_EQ(port.lastWrite()[1], 3);
    EXPECT_EQ(ex.settingImage()[lowByteOf(SERVICE_CMD_REG)], CMD_OFF);
    answer();
    ex.tick();  // found and written
    controller[lowByteOf(SERVICE_CMD_REG)] = 0;
    for (int i = 0; i < 4; ++i) cycle();
    EXPECT_EQ(serviceWrites(port.written), (std::vector<int>{CMD_ON, CMD_OFF}));
}

// A controller busy with the command keeps reporting it for a few polls: nothing answers it.
TEST_F(ExchangeTest, CommandStillReportedByTheControllerIsNotWrittenAgain) {
    linkUp();
    ex.storeCommand(SERVICE_CMD_REG, CMD_ON);
    ex.tick();
    answer();  // the controller holds 170 while it carries the reset out
    for (int i = 0; i < 4; ++i) cycle();
    EXPECT_EQ(ex.deviceImage()[lowByteOf(SERVICE_CMD_REG)], CMD_ON);
    EXPECT_EQ(ex.settingImage()[lowByteOf(SERVICE_CMD_REG)], CMD_ON)
        << "the controller's value, not a new command";
    controller[lowByteOf(SERVICE_CMD_REG)] = 0;
    for (int i = 0; i < 4; ++i) cycle();
    EXPECT_EQ(ex.settingImage()[lowByteOf(SERVICE_CMD_REG)], 0);
    EXPECT_EQ(serviceWrites(port.written), (std::vector<int>{CMD_ON}));
}

TEST_F(ExchangeTest, CommandStoredWhileTheFirstIsOnItsWayIsSentAfterIt) {
    linkUp();
    ex.storeCommand(SERVICE_CMD_REG, CMD_ON);
    ex.tick();  // write of 170 sent
    ex.storeCommand(SERVICE_CMD_REG, CMD_OFF);
    answer();
    controller[lowByteOf(SERVICE_CMD_REG)] = 0;
    ex.tick();  // confirmation of 170: 0 left behind, not the new command
    EXPECT_EQ(ex.deviceImage()[lowByteOf(SERVICE_CMD_REG)], 0);
    answer();
    controller[lowByteOf(SERVICE_CMD_REG)] = 0;
    for (int i = 0; i < 4; ++i) {
        cycle();
        controller[lowByteOf(SERVICE_CMD_REG)] = 0;
    }
    EXPECT_EQ(serviceWrites(port.written), (std::vector<int>{CMD_ON, CMD_OFF}));
}

// A press made while the write of an earlier one is on its way is a press of its own: the
// confirmation of the first does not swallow it.
TEST_F(ExchangeTest, StopPressedWhileStartIsOnItsWayIsWrittenAfterIt) {
    linkUp();
    ex.storeCommand(RUN_CMD_REG, CMD_ON);
    ex.tick();  // write of 94 with 170 goes out
    ASSERT_EQ(port.lastWrite(), golden::START_94);
    ex.storeCommand(RUN_CMD_REG, CMD_OFF);
    answer();
    ex.tick();  // confirmation, then a read
    answer();
    ex.tick();  // the stop is still to be sent
    EXPECT_EQ(port.lastWrite(), golden::STOP_94);
    answer();
    for (int i = 0; i < 4; ++i) cycle();
    EXPECT_EQ(writesSent(), 2);
    EXPECT_EQ(controller[lowByteOf(RUN_CMD_REG)], CMD_OFF);
    EXPECT_EQ(ex.deviceImage()[lowByteOf(RUN_CMD_REG)], CMD_OFF);
    EXPECT_EQ(ex.settingImage()[lowByteOf(RUN_CMD_REG)], CMD_OFF);
}

TEST_F(ExchangeTest, OverlongReceptionIsCutAt256AndBad) {
    linkUp();
    ex.tick();
    port.feed(Bytes(300, 0x55));
    deliver();
    EXPECT_EQ(st.RX_LEN, 256);
    EXPECT_TRUE(port.waiting.empty());
    ex.tick();
    EXPECT_EQ(st.LINK_CNT, 9);
}

TEST_F(ExchangeTest, ReplyArrivingInPiecesIsJoined) {
    ex.tick();
    const Bytes reply = fake.answer(READ_96);
    port.feed(Bytes(reply.begin(), reply.begin() + 100));
    deliver();
    port.feed(Bytes(reply.begin() + 100, reply.end()));
    deliver();
    ex.tick();
    EXPECT_EQ(st.LINK_CNT, 10);
}

TEST_F(ExchangeTest, ExceptionRepliesResendThenGiveUp) {
    linkUp();
    view.edit(41, 15);
    ex.tick();  // write sent
    for (int attempt = 1; attempt <= 2; ++attempt) {
        port.feed(EXCEPTION);
        deliver();
        ex.tick();
        EXPECT_TRUE(st.WR_PEND) << attempt;
        EXPECT_EQ(port.lastWrite()[1], 6) << attempt;
        EXPECT_EQ(st.LINK_CNT, 10);
        EXPECT_TRUE(view.messages.empty());
    }
    port.feed(EXCEPTION);
    deliver();
    const int shows = view.shows();
    ex.tick();  // third refusal: given up, back to the controller's value
    EXPECT_FALSE(st.WR_PEND);
    EXPECT_EQ(ex.settingImage(), ex.deviceImage());
    EXPECT_EQ(view.shows(), shows + 1);
    EXPECT_EQ(port.lastWrite(), READ_116);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].first, MessageKind::Warning);
    EXPECT_EQ(view.messages[0].second,
              QString::fromUtf8("Контроллер отклонил запись регистра 20!"));
    const ExchangeEvent refused{ExchangeEvent::Kind::WriteRefused, 20, {}, 0, {}, {}, {}};
    EXPECT_EQ(view.events, std::vector<ExchangeEvent>{refused});
    answer();
    ex.tick();
    EXPECT_EQ(writesSent(), 3);
}

// A read answered by an exception reply brings no image: it counts as a failed exchange.
TEST_F(ExchangeTest, ControllerRefusingTheLongMapIsPolledWithTheShortOne) {
    linkUp();
    fake.readLimit = MAP_96.REG_CNT;
    std::vector<Bytes> reads;
    for (int i = 0; i < 12; ++i) {
        cycle();
        EXPECT_GE(st.LINK_CNT, 9) << "the link stays up by the short polls";
        reads.push_back(port.lastWrite());
    }
    EXPECT_EQ(std::count(reads.begin(), reads.end(), READ_96), 6);
    EXPECT_EQ(std::count(reads.begin(), reads.end(), READ_116), 6);
    setRegisterValue(controller, DELAY_ON_1(2), 77);
    for (int i = 0; i < 3; ++i) cycle();
    EXPECT_EQ(registerValue(ex.deviceImage(), DELAY_ON_1(2)), 77) << "the display follows";
    EXPECT_EQ(registerValue(view.shown.back(), DELAY_ON_1(2)), 77);
    EXPECT_EQ(view.online, LampColor::Green);
}

TEST_F(ExchangeTest, ControllerRefusingEveryReadLosesTheLink) {
    linkUp();
    fake.readLimit = 0;
    for (int i = 0; i < 10; ++i) cycle();  // the first evaluates the last good read
    EXPECT_EQ(port.lastWrite(), READ_96) << "the map fell back at the first refusal";
    EXPECT_EQ(fake.answer(port.lastWrite()), golden::READ_REFUSED);
    EXPECT_EQ(st.LINK_CNT, 1);
    EXPECT_EQ(view.clears, 0);
    cycle();
    EXPECT_EQ(st.LINK_CNT, 0);
    EXPECT_EQ(view.clears, 1);
    EXPECT_EQ(view.online, LampColor::Yellow);
}

TEST_F(ExchangeTest, UploadAdvancesTheBarAndEndsWithTheMessageLast) {
    linkUp();
    Image file = ex.settingImage();
    setRegisterValue(file, DELAY_ON_1(0), 0x0909);
    setRegisterValue(file, 88, 0x0001);
    setRegisterValue(file, FAULT_REG(1), 0x0101);  // status: never written
    ex.loadConfiguration(file);
    std::size_t framesAtMessage = 0;
    view.onMessage = [&] { framesAtMessage = port.written.size(); };
    for (int i = 0; i < 5; ++i) cycle();
    EXPECT_EQ(writesSent(), 2);
    EXPECT_EQ(view.bar, 0);
    EXPECT_FALSE(st.LOADING);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].first, MessageKind::Information);
    EXPECT_EQ(view.messages[0].second, QString::fromUtf8("Конфигурация загружена!"));
    // The box came after the tick's send, not between the evaluation and the send.
    EXPECT_EQ(framesAtMessage, port.written.size());
}

// A file loaded before the link is up, and the controller's settings are not those known
// before: the first good read takes the controller's image and ends the upload, which wrote
// nothing; the operator is told it was not continued, never "loaded".
TEST_F(ExchangeTest, UploadStartedWithTheLinkDownIsInterruptedWithAMessage) {
    Image file = ex.settingImage();
    setRegisterValue(file, DELAY_ON_1(0), 0x0909);
    ex.loadConfiguration(file);
    cycle();
    ex.tick();
    EXPECT_FALSE(st.LOADING);
    EXPECT_EQ(view.bar, 0);
    EXPECT_EQ(st.LINK_CNT, 10);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].second,
              QString::fromUtf8("Загрузка конфигурации прервана! Записано регистров: 0."));
    EXPECT_EQ(writesSent(), 0);
}

TEST_F(ExchangeTest, BarCountsConfirmedWritesOnly) {
    linkUp();
    Image file = ex.settingImage();
    setRegisterValue(file, DELAY_ON_1(0), 0x0909);
    ex.loadConfiguration(file);
    ex.tick();  // write sent
    ex.tick();  // unanswered
    EXPECT_EQ(view.bar, 0);
    answer();
    ex.tick();
    EXPECT_EQ(view.bar, 1);
}

TEST_F(ExchangeTest, PortWriteFailureStopsTheExchange) {
    port.failWrite = true;
    ex.tick();
    EXPECT_FALSE(st.SEND_TIM);
    EXPECT_FALSE(st.TIMEOUT);
    EXPECT_EQ(view.clears, 1);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].first, MessageKind::Error);
    EXPECT_EQ(view.messages[0].second, QString::fromUtf8(PORT_ERROR_TEXT));
    const ExchangeEvent failed{ExchangeEvent::Kind::PortFailed, -1, {}, 0, {}, {}, {}};
    EXPECT_EQ(view.events, std::vector<ExchangeEvent>{failed});
}

TEST_F(ExchangeTest, ReceiveFailureStopsSendingButTheDueEvaluationRuns) {
    linkUp();
    ex.tick();
    port.failRead = true;
    port.feed({1});
    deliver();
    EXPECT_FALSE(st.SEND_TIM);
    EXPECT_TRUE(st.TIMEOUT);
    ex.receiveFailed();  // the port's error signal after the read: no second box
    const std::size_t frames = port.written.size();
    ex.tick();
    EXPECT_FALSE(st.TIMEOUT);
    EXPECT_EQ(st.LINK_CNT, 0);
    EXPECT_EQ(port.written.size(), frames);
    EXPECT_EQ(view.messages.size(), 1u);
}

// A whole reply that arrived just before the cable was pulled is still taken in, but the
// lamps end offline: nothing will be polled again.
TEST_F(ExchangeTest, ReplyTakenAfterAPortFailureLeavesTheIndicationOffline) {
    linkUp();
    setRegisterValue(controller, DELAY_ON_1(2), 11);
    ex.tick();
    answer();
    ex.receiveFailed();
    const int clearsBefore = view.clears;
    ex.tick();
    EXPECT_EQ(registerValue(ex.deviceImage(), 20), 11) << "the due evaluation ran";
    EXPECT_EQ(st.LINK_CNT, 0);
    EXPECT_GT(view.clears, clearsBefore) << "offline reset after the reply was shown";
    EXPECT_EQ(view.messages.size(), 1u);
}

TEST_F(ExchangeTest, AddressIsReadAtEverySend) {
    view.address = "247";
    ex.tick();
    EXPECT_EQ(port.lastWrite()[0], 0xF7);
    view.address = "300";
    ex.tick();
    EXPECT_EQ(port.lastWrite()[0], 0x2C);
}

// A start whose write went out unanswered when the exchange restarts (the port came back, or
// another port or speed was chosen) is given up and said so: a start that reaches a fire
// controller long after it was pressed is a hazard, whether or not the first one arrived.
TEST_F(ExchangeTest, RunCommandUnconfirmedAtARestartIsDroppedWithAMessage) {
    for (bool lineChanged : {false, true}) {
        SCOPED_TRACE(lineChanged);
        linkUp();
        controller[lowByteOf(RUN_CMD_REG)] = CMD_OFF;
        for (int i = 0; i < 3; ++i) cycle();
        const int before = writesSent();
        const std::size_t messages = view.messages.size();
        ASSERT_TRUE(ex.storeCommand(RUN_CMD_REG, CMD_ON));
        ex.tick();  // the start goes out; its reply is lost
        ASSERT_EQ(port.lastWrite(), golden::START_94);
        ex.restart(lineChanged);
        for (int i = 0; i < 6; ++i) cycle();
        EXPECT_EQ(writesSent(), before + 1) << "never sent again";
        EXPECT_EQ(controller[lowByteOf(RUN_CMD_REG)], CMD_OFF);
        ASSERT_EQ(view.messages.size(), messages + 1);
        EXPECT_EQ(view.messages.back().second, QString::fromUtf8(NOT_CONNECTED_TEXT));
    }
}

// After a port failure the exchange starts again as after start-up, its images kept; the
// clock follows it without being told.
TEST_F(ExchangeTest, RestartAfterAPortFailureStartsAfreshKeepingTheImages) {
    ExchangeClock clock(ex);
    clock.start();
    linkUp();
    ASSERT_TRUE(clock.isActive());
    port.failWrite = true;
    ex.tick();
    EXPECT_FALSE(ex.isSending());
    EXPECT_FALSE(clock.isActive());
    const Image device = ex.deviceImage();

    port.failWrite = false;
    const int clears = view.clears;
    const std::size_t frames = port.written.size();
    ex.restart(false);
    EXPECT_TRUE(ex.isSending());
    EXPECT_TRUE(clock.isActive());
    EXPECT_EQ(port.written.size(), frames) << "the first request waits for the clock's period";
    EXPECT_FALSE(ex.linkUp());
    EXPECT_EQ(view.clears, clears + 1);
    EXPECT_EQ(st.REG_CNT, 96);
    EXPECT_EQ(st.FIND_CNT, 5);
    EXPECT_FALSE(st.TIMEOUT);
    EXPECT_EQ(ex.deviceImage(), device);

    ex.tick();
    EXPECT_EQ(port.lastWrite(), READ_96);
    answer();
    ex.tick();
    EXPECT_TRUE(ex.linkUp());
    EXPECT_EQ(view.fits, 2) << "the module search of a fresh start";
    EXPECT_EQ(view.messages.size(), 1u) << "the failure's box only";
}

TEST_F(ExchangeTest, AClockNeverStartedStaysStillThroughARestart) {
    ExchangeClock clock(ex);
    port.failWrite = true;
    ex.tick();
    ex.restart(false);
    EXPECT_FALSE(clock.isActive());
    clock.start();
    EXPECT_TRUE(clock.isActive());
}

}  // namespace
}  // namespace zarvo
