// SPDX-License-Identifier: GPL-3.0-or-later
// The record of every evaluation: the request, the bytes as they arrived and the verdict,
// from a table of replies through the real exchange on a fake line.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "link/exchange_line.h"
#include "support/case_name.h"
#include "support/exchange_rig.h"

namespace zarvo {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::withCrc;

constexpr int EDITED_REG = 20;
constexpr std::uint8_t EDITED_VALUE = 15;

// What is on its way when the reply comes.
enum class InFlight {
    FirstRead,         // the first request after start-up
    ReadWithWriteDue,  // a read, with the link up and the operator's change not yet written
    Write,             // the write of EDITED_REG
};

struct ReplyCase {
    const char* name;
    InFlight inFlight;
    std::function<Bytes(const Bytes& request, test::SimulatedController& controller)> reply;
    VerdictKind kind;
    const char* words;
};

void PrintTo(const ReplyCase& c, std::ostream* out) {
    *out << c.name;
}

Bytes good(const Bytes& request, test::SimulatedController& controller) {
    return controller.answer(request);
}

Bytes exception(std::uint8_t code) {
    return withCrc({0x01, 0x83, code});
}

const ReplyCase CASES[] = {
    {"GoodRead", InFlight::FirstRead, good, VerdictKind::ReadAccepted, "чтение 0–95: принят"},
    {"ReadWhileAWriteIsDue", InFlight::ReadWithWriteDue, good, VerdictKind::ReadPassed,
     "чтение 0–95: пропущен, ждёт запись"},
    {"ShortRead", InFlight::FirstRead,
     [](const Bytes& request, test::SimulatedController& controller) {
         Bytes reply = controller.answer(request);
         reply.resize(40);
         return reply;
     },
     VerdictKind::TooShort, "ответ короткий: 40 из 197 байт"},
    {"WriteConfirmation", InFlight::Write, good, VerdictKind::WriteConfirmed,
     "запись рег. 20 = 15: подтверждена"},
    {"Exception01", InFlight::FirstRead, [](const Bytes&, auto&) { return exception(1); },
     VerdictKind::Exception, "исключение 01: недопустимая функция"},
    {"Exception02", InFlight::FirstRead, [](const Bytes&, auto&) { return exception(2); },
     VerdictKind::Exception, "исключение 02: недопустимый адрес"},
    {"Exception03", InFlight::Write,
     [](const Bytes&, auto&) {
         return withCrc({0x01, 0x86, 0x03});
     },
     VerdictKind::Exception, "исключение 03: недопустимое значение"},
    {"Exception04", InFlight::FirstRead, [](const Bytes&, auto&) { return exception(4); },
     VerdictKind::Exception, "исключение 04: отказ устройства"},
    {"UnnamedException", InFlight::FirstRead, [](const Bytes&, auto&) { return exception(0x0B); },
     VerdictKind::Exception, "исключение 0B"},
    {"CrcError", InFlight::FirstRead,
     [](const Bytes& request, test::SimulatedController& controller) {
         Bytes reply = controller.answer(request);
         reply.back() ^= 0x01;
         return reply;
     },
     VerdictKind::CrcError, "ошибка CRC"},
    {"DamagedExceptionIsACrcError", InFlight::FirstRead,
     [](const Bytes&, auto&) {
         Bytes reply = exception(2);
         reply[2] = 3;
         return reply;
     },
     VerdictKind::CrcError, "ошибка CRC"},
    {"JoinedReplies", InFlight::Write,
     [](const Bytes& request, test::SimulatedController& controller) {
         Bytes reply = controller.answer(request);
         const Bytes second = reply;
         reply.insert(reply.end(), second.begin(), second.end());
         return reply;
     },
     VerdictKind::Joined, "два ответа слились"},
    {"StrayBytesAfterTheReply", InFlight::Write,
     [](const Bytes& request, test::SimulatedController& controller) {
         Bytes reply = controller.answer(request);
         reply.insert(reply.end(), {0x00, 0xFF, 0x55});
         return reply;
     },
     VerdictKind::TooLong, "лишние байты после ответа: 3"},
    {"UnexpectedFunction", InFlight::FirstRead,
     [](const Bytes&, auto&) {
         return withCrc({0x01, 0x10, 0x00, 0x14, 0x00, 0x01});
     },
     VerdictKind::Unexpected, "неожиданная функция 10"},
    {"Nothing", InFlight::FirstRead, [](const Bytes&, auto&) { return Bytes{}; },
     VerdictKind::NoReply, "нет ответа"},
    {"NothingToAWrite", InFlight::Write, [](const Bytes&, auto&) { return Bytes{}; },
     VerdictKind::NoReply, "нет ответа"},
};

class ExchangeVerdict : public ::testing::TestWithParam<ReplyCase> {
protected:
    // Brings the exchange to the point where `inFlight` has been sent and nothing has
    // arrived for it yet.
    void send(InFlight inFlight) {
        if (inFlight == InFlight::FirstRead) {
            rig.exchange.tick();
            return;
        }
        rig.steps(3);         // the link is up, a read is answered
        rig.exchange.tick();  // its evaluation, and the next read sent
        rig.view.edit(lowByteOf(EDITED_REG), EDITED_VALUE);
        if (inFlight == InFlight::ReadWithWriteDue) return;
        deliver(rig.controller.answer(rig.port.lastWrite()));
        rig.exchange.tick();  // the read passed over, the write sent
        ASSERT_EQ(rig.port.lastWrite()[1], 6);
    }
    void deliver(const Bytes& reply) {
        if (reply.empty()) return;
        rig.port.feed(reply);
        rig.exchange.COMPORTRxChar(static_cast<int>(reply.size()));
    }

    test::ExchangeRig rig;
};

TEST_P(ExchangeVerdict, RecordsTheFramesAsTheyWereAndWordsTheVerdict) {
    const ReplyCase& c = GetParam();
    send(c.inFlight);
    if (HasFatalFailure()) return;
    const Bytes request = rig.port.lastWrite();
    const Bytes reply = c.reply(request, rig.controller);
    deliver(reply);
    const std::size_t before = rig.view.records.size();
    rig.exchange.tick();
    ASSERT_EQ(rig.view.records.size(), before + 1) << "one record per evaluation";
    const ExchangeRecord& record = rig.view.records.back();
    EXPECT_EQ(Bytes(record.request.begin(), record.request.end()), request);
    EXPECT_EQ(Bytes(record.reply.begin(), record.reply.end()), reply);
    EXPECT_EQ(record.verdict.kind, c.kind);
    EXPECT_EQ(verdictText(record.verdict), QString::fromUtf8(c.words));
}

INSTANTIATE_TEST_SUITE_P(Replies, ExchangeVerdict, ::testing::ValuesIn(CASES), test::CaseName());

// The record comes at the end of the evaluation that its verdict describes: a reply not
// taken in leaves the write to be sent, a taken one leaves nothing.
TEST(ExchangeRecordTest, OneRecordPerEvaluationAndNoneForASendAlone) {
    test::ExchangeRig rig;
    rig.step();  // the first send: nothing evaluated yet
    EXPECT_TRUE(rig.view.records.empty());
    rig.steps(4);
    EXPECT_EQ(rig.view.records.size(), 4u);
    for (const ExchangeRecord& record : rig.view.records)
        EXPECT_EQ(record.verdict.kind, VerdictKind::ReadAccepted);
}

TEST(ExchangeRecordTest, CountersGroupTheVerdicts) {
    ExchangeCounts counts;
    for (VerdictKind kind : {VerdictKind::ReadAccepted, VerdictKind::ReadPassed,
                             VerdictKind::WriteConfirmed, VerdictKind::Exception,
                             VerdictKind::NoReply, VerdictKind::CrcError, VerdictKind::TooShort,
                             VerdictKind::TooLong, VerdictKind::Joined, VerdictKind::Unexpected})
        counts.add(kind);
    EXPECT_EQ(counts.requests, 10);
    EXPECT_EQ(counts.accepted, 2);
    EXPECT_EQ(counts.confirmed, 1);
    EXPECT_EQ(counts.exceptions, 1);
    EXPECT_EQ(counts.noReply, 1);
    EXPECT_EQ(counts.damaged, 5);
}

}  // namespace
}  // namespace zarvo
