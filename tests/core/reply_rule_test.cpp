// SPDX-License-Identifier: GPL-3.0-or-later
// The exchange on the lines where a reply may answer another request: a line whose replies
// come a period late, a relay that cuts or readdresses replies, two controllers at two slave
// addresses. A reply counts only for the request it answers, and nothing pending for one
// controller is written to another.
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "link/exchange.h"
#include "support/case_name.h"
#include "support/exchange_recorder.h"
#include "support/fake_port.h"
#include "support/frame_bytes.h"
#include "support/golden_frames.h"
#include "support/simulated_controller.h"

namespace zarvo {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::withCrc;

class ReplyRuleLine : public ::testing::Test {
protected:
    ReplyRuleLine() {
        view.record(ex);
        for (test::SimulatedController* c : {&first, &second}) {
            setRegisterValue(c->registers(), FIRMWARE_REG, 0x0305);
            setRegisterValue(c->registers(), MODULE_COUNT_REG, 3);
            for (int reg = DELAY_ON_1(0); reg <= DELAY_OFF_2(0); ++reg)
                setRegisterValue(c->registers(), reg, static_cast<std::uint16_t>(10 + reg));
        }
    }

    // The controller at the request's address answers it; the relay may change the answer.
    Bytes answerOf(const Bytes& request) {
        Bytes reply;
        if (!request.empty() && request[0] == 1) reply = first.answer(request);
        if (!request.empty() && request[0] == 2) reply = second.answer(request);
        return relay ? relay(request, reply) : reply;
    }
    void deliver(const Bytes& bytes) {
        if (bytes.empty()) return;
        port.feed(bytes);
        ex.COMPORTRxChar(static_cast<int>(bytes.size()));
    }
    // One period on a line that answers in time.
    void period() {
        const std::size_t sent = port.written.size();
        ex.tick();
        if (port.written.size() != sent) deliver(answerOf(port.lastWrite()));
    }
    // One period on a line whose replies come after the next request has gone out (a reply
    // 550-700 ms after its request at a 500 ms period).
    void latePeriod() {
        const std::size_t sent = port.written.size();
        ex.tick();
        deliver(late);
        late = port.written.size() != sent ? answerOf(port.lastWrite()) : Bytes{};
    }
    void periods(int n) {
        for (int i = 0; i < n; ++i) period();
    }
    void linkUp() {
        periods(3);
        ASSERT_TRUE(ex.linkUp());
        ASSERT_EQ(ex.state().REG_CNT, 116);
    }
    void storeDelay(int reg, std::uint16_t value) { ex.storeSetting(reg, 0xFFFF, value); }
    std::vector<QString> texts() const {
        std::vector<QString> all;
        for (const auto& m : view.messages) all.push_back(m.second);
        return all;
    }

    test::SimulatedController first{test::passiveController()};
    test::SimulatedController second{test::passiveController()};
    std::function<Bytes(const Bytes& request, const Bytes& reply)> relay;
    Bytes late;
    test::FakePort port;
    test::ExchangeRecorder view;
    Exchange ex{port, view};
};

// A late line: every reply lands in the window of the request after its own. The echo of an
// accepted write never confirms the write of a register the controller refuses: that write is
// sent again, its refusals are counted against it alone, and it is given up with the
// controller's value back, in the window and in DEV_IMG.
TEST_F(ReplyRuleLine, OnALateLineARefusedWriteIsNeverConfirmedByAnotherEcho) {
    linkUp();
    const int accepted = DELAY_ON_2(0);
    const int refused = DELAY_ON_1(0);
    first.model.refuseWrites({refused});
    const std::uint16_t held = registerValue(first.registers(), refused);
    storeDelay(accepted, 501);
    for (int i = 0; i < 3; ++i) latePeriod();
    storeDelay(refused, 502);
    for (int i = 0; i < 60 && view.messages.empty(); ++i) {
        latePeriod();
        ASSERT_NE(registerValue(ex.deviceImage(), refused), 502) << "a refused write confirmed";
    }
    EXPECT_EQ(registerValue(first.registers(), accepted), 501);
    EXPECT_EQ(registerValue(first.registers(), refused), held);
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts()[0], QStringLiteral("Контроллер отклонил запись регистра %1!").arg(refused));
    EXPECT_EQ(registerValue(ex.settingImage(), refused), held);
    EXPECT_EQ(registerValue(ex.deviceImage(), refused), held);
}

// The late echo of the retried write of one register lands in the window of the write of
// another, which the controller refused: it confirms nothing, and the refused write is sent
// again.
TEST_F(ReplyRuleLine, TheLateEchoOfOneWriteDoesNotConfirmTheNext) {
    linkUp();
    const int accepted = DELAY_ON_2(0);
    const int refused = DELAY_ON_1(0);
    first.model.refuseWrites({refused});
    storeDelay(accepted, 501);
    ex.tick();  // the read's evaluation chooses the write of `accepted`; no reply in time
    ex.tick();  // nothing arrived: the write goes out again
    const Bytes retried = port.lastWrite();
    deliver(answerOf(retried));  // the first write's echo, late: confirms the retry
    ex.tick();
    ASSERT_EQ(registerValue(ex.deviceImage(), accepted), 501);
    deliver(answerOf(port.lastWrite()));  // the read
    storeDelay(refused, 502);
    ex.tick();  // the write of `refused` goes out
    ASSERT_EQ(port.lastWrite()[3], refused);
    deliver(retried);  // the retry's own echo comes late, in this write's window
    ex.tick();
    EXPECT_NE(registerValue(ex.deviceImage(), refused), 502);
    EXPECT_EQ(view.records.back().verdict.kind, VerdictKind::WrongEcho);
    EXPECT_TRUE(ex.state().WR_PEND);
    EXPECT_EQ(port.lastWrite()[3], refused) << "sent again";
}

// A late exception to a read, arriving while a write is in flight, is not a refusal of it.
TEST_F(ReplyRuleLine, ALateExceptionToAReadIsNotARefusalOfTheWrite) {
    linkUp();
    storeDelay(DELAY_ON_1(0), 77);
    ex.tick();  // the last read's evaluation chooses the write, and it goes out
    ASSERT_TRUE(ex.state().WR_PEND);
    ASSERT_EQ(port.lastWrite()[1], 6);
    deliver(test::golden::READ_REFUSED);
    ex.tick();
    EXPECT_EQ(ex.state().rejects, 0);
    EXPECT_TRUE(ex.state().WR_PEND) << "unconfirmed: sent again";
    EXPECT_EQ(view.records.back().verdict.kind, VerdictKind::Unexpected);
}

// What a relay or another slave may put on the line in place of the read reply. None of it is
// taken: the image, the window and what a save would store keep the controller's last image,
// and every one counts as a damaged reply.
struct ForeignRead {
    const char* name;
    Bytes (*reply)(const Bytes& request, const Bytes& answer);
    VerdictKind verdict;
};
void PrintTo(const ForeignRead& c, std::ostream* os) {
    *os << c.name;
}

Bytes readOf(int count, std::uint8_t address) {
    Bytes frame{address, 3, static_cast<std::uint8_t>(2 * count)};
    for (int i = 0; i < 2 * count; ++i) frame.push_back(0xA5);
    return withCrc(frame);
}

class ForeignReads : public ReplyRuleLine, public ::testing::WithParamInterface<ForeignRead> {};

TEST_P(ForeignReads, AreNeverTakenIntoTheImage) {
    linkUp();
    const Image device = ex.deviceImage();
    const Image setting = ex.settingImage();
    const std::size_t shown = view.shown.size();
    relay = [this](const Bytes& request, const Bytes& answer) {
        return request[1] == 3 ? GetParam().reply(request, answer) : answer;
    };
    periods(2);  // the read answered by the relay, then its evaluation
    EXPECT_EQ(ex.deviceImage(), device);
    EXPECT_EQ(ex.settingImage(), setting);
    EXPECT_EQ(view.shown.size(), shown) << "nothing of it shown";
    EXPECT_EQ(view.records.back().verdict.kind, GetParam().verdict);
    EXPECT_EQ(groupOf(GetParam().verdict), VerdictGroup::Damaged);
    EXPECT_EQ(ex.state().LINK_CNT, Exchange::LINK_HOLD - 1);
    for (const Bytes& frame : port.written) EXPECT_EQ(frame[1], 3) << "nothing written";
}

INSTANTIATE_TEST_SUITE_P(
    , ForeignReads,
    ::testing::Values(ForeignRead{"ShortMapTo116",
                                  [](const Bytes& request, const Bytes& answer) {
                                      return request[5] == MAP_116.REG_CNT ? readOf(96, 1) : answer;
                                  },
                                  VerdictKind::WrongLength},
                      ForeignRead{"TenRegisters",
                                  [](const Bytes&, const Bytes&) { return readOf(10, 1); },
                                  VerdictKind::WrongLength},
                      ForeignRead{"AnotherSlave",
                                  [](const Bytes&, const Bytes& answer) {
                                      Bytes other(answer.begin(), answer.end() - 2);
                                      other[0] = 7;
                                      return withCrc(other);
                                  },
                                  VerdictKind::WrongAddress},
                      // A write's echo of a register far past the image, as a reply to a read.
                      ForeignRead{"EchoOfRegister0xE000",
                                  [](const Bytes&, const Bytes&) {
                                      return withCrc({0x01, 0x06, 0xE0, 0x00, 0x12, 0x34});
                                  },
                                  VerdictKind::Unexpected}),
    test::CaseName());

// Two controllers on one line. The operator types another slave address in the middle of an
// upload to address 1: nothing more of the file goes to either, the upload ends with how much
// was written, and the second controller gets no write at all.
TEST_F(ReplyRuleLine, AnotherSlaveAddressEndsTheUploadAndWritesNothingToTheNewController) {
    linkUp();
    Image file = ex.settingImage();
    for (int reg = DELAY_ON_1(0); reg <= DELAY_OFF_2(0); ++reg)
        setRegisterValue(file, reg, static_cast<std::uint16_t>(200 + reg));
    ex.loadConfiguration(file);
    periods(3);  // some of it written
    const std::vector<int> writtenToFirst = first.writtenRegisters;
    ASSERT_FALSE(writtenToFirst.empty());
    ASSERT_LT(writtenToFirst.size(), 4u);

    view.address = QStringLiteral("2");
    periods(12);
    EXPECT_EQ(first.writtenRegisters, writtenToFirst) << "no more of the file to address 1";
    EXPECT_TRUE(second.writtenRegisters.empty()) << "nothing of it to address 2";
    EXPECT_FALSE(ex.state().LOADING);
    EXPECT_EQ(view.bar, 0);
    ASSERT_FALSE(view.messages.empty());
    EXPECT_EQ(view.messages.front().second,
              QStringLiteral("Загрузка конфигурации прервана! Записано регистров: %1.")
                  .arg(writtenToFirst.size()));
    EXPECT_TRUE(ex.linkUp()) << "address 2 answers";
    EXPECT_EQ(ex.deviceImage(), ex.settingImage());
}

// An edit pending for address 1 when the address changes is given up and named, never
// written to address 2, even where both controllers hold the same settings.
TEST_F(ReplyRuleLine, AnEditPendingForTheOldAddressIsNeverWrittenToTheNewOne) {
    linkUp();
    storeDelay(DELAY_ON_1(0), 333);
    view.address = QStringLiteral("2");
    periods(10);
    EXPECT_TRUE(first.writtenRegisters.empty());
    EXPECT_TRUE(second.writtenRegisters.empty());
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].second,
              QString::fromUtf8("Изменения не записаны в контроллер и отменены!"));
    EXPECT_NE(registerValue(ex.settingImage(), DELAY_ON_1(0)), 333);
}

// A restart the operator makes (another port or speed) ends a running upload and says how
// much was written; the same port reopened after a failure lets it wait for the first image.
TEST_F(ReplyRuleLine, ARestartByTheOperatorEndsTheUploadAndSaysSo) {
    for (bool lineChanged : {true, false}) {
        SCOPED_TRACE(lineChanged);
        view.messages.clear();
        linkUp();
        Image file = ex.settingImage();
        setRegisterValue(file, DELAY_ON_1(0), 401);
        setRegisterValue(file, DELAY_OFF_1(0), 402);
        ex.loadConfiguration(file);
        periods(2);
        ex.restart(lineChanged);
        EXPECT_EQ(ex.state().LOADING, !lineChanged);
        periods(12);
        ASSERT_EQ(view.messages.size(), 1u);
        const QString text = view.messages[0].second;
        if (lineChanged) {
            EXPECT_TRUE(text.startsWith(QStringLiteral("Загрузка конфигурации прервана!")));
        } else {
            EXPECT_EQ(text, QString::fromUtf8("Конфигурация загружена!"));
            EXPECT_EQ(registerValue(first.registers(), DELAY_OFF_1(0)), 402);
        }
    }
}

// A delay typed while the link is down: the controller's inputs change all the time and say
// nothing about it, so it is written when the link is back; a setting changed meanwhile drops
// it, and the operator is told which field.
TEST_F(ReplyRuleLine, AnEditMadeDuringAnOutageIsDecidedByTheSettingsOnly) {
    for (bool settingChanged : {false, true}) {
        SCOPED_TRACE(settingChanged);
        view.messages.clear();
        first.writtenRegisters.clear();
        linkUp();
        first.connected = false;
        periods(Exchange::LINK_HOLD + 1);
        ASSERT_FALSE(ex.linkUp());
        storeDelay(DELAY_ON_1(0), settingChanged ? 121 : 120);
        first.registers()[lowByteOf(INPUT_REG(0))] ^= 0x1F;  // the inputs moved
        if (settingChanged) setRegisterValue(first.registers(), DELAY_OFF_2(0), 9);
        first.connected = true;
        periods(6);
        if (settingChanged) {
            EXPECT_TRUE(first.writtenRegisters.empty());
            ASSERT_EQ(view.messages.size(), 1u);
            EXPECT_EQ(view.messages[0].second,
                      QString::fromUtf8("Изменения не записаны в контроллер и отменены!"));
            EXPECT_EQ(registerValue(ex.settingImage(), DELAY_ON_1(0)), 120) << "the controller's";
        } else {
            EXPECT_EQ(first.writtenRegisters, std::vector<int>{DELAY_ON_1(0)});
            EXPECT_TRUE(view.messages.empty());
        }
        EXPECT_EQ(ex.deviceImage()[lowByteOf(INPUT_REG(0))],
                  first.registers()[lowByteOf(INPUT_REG(0))])
            << "the lamps show the controller's inputs";
    }
}

}  // namespace
}  // namespace zarvo
