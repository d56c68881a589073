// SPDX-License-Identifier: GPL-3.0-or-later
// Request frames, the CRC and the reply check, against golden frames.
#include <gtest/gtest.h>

#include <QString>
#include <cstring>
#include <vector>

#include "image/number_entry.h"
#include "link/frames.h"
#include "support/case_name.h"
#include "support/frame_bytes.h"
#include "support/golden_frames.h"

namespace zarvo {
namespace {

namespace golden = test::golden;

using Bytes = std::vector<std::uint8_t>;
using test::withCrc;

// Checks the request frames sent to a controller and the rule that decides whether received bytes
// answer a given request. Write requests take their value from an image, so tests first put it in
// a register, then build the frame and compare it with golden bytes or pass it to checkReply.
// Replies are assembled by hand with a valid CRC where the row aims at a later check, so that the
// CRC is not what fails. The CRC, the slave address and the number parser are also tested alone.
Bytes toBytes(const Request& r) {
    return Bytes(r.begin(), r.end());
}

struct RequestCase {
    const char* name;
    Request request;
    Bytes expected;
};

// buildWriteRequest receives a register number and an image, not a value, so the value has to be
// planted in that register first.
Image imageWith(int reg, std::uint16_t value) {
    Image image{};
    setRegisterValue(image, reg, value);
    return image;
}

class RequestFrames : public ::testing::TestWithParam<RequestCase> {};

TEST_P(RequestFrames, MatchGoldenBytes) {
    EXPECT_EQ(toBytes(GetParam().request), GetParam().expected);
}

// Read cases give the slave address and the register count, write cases the address and the
// register number.
INSTANTIATE_TEST_SUITE_P(
    Golden, RequestFrames,
    ::testing::Values(
        RequestCase{"read96", buildReadRequest(1, 96), golden::READ_96},
        RequestCase{"read116", buildReadRequest(1, 116), golden::READ_116},
        RequestCase{"write20", buildWriteRequest(1, 20, imageWith(20, 15)), golden::WRITE_20_15},
        RequestCase{"reset95", buildWriteRequest(1, 95, imageWith(95, 170)), golden::RESET_95},
        RequestCase{"address247", buildReadRequest(247, 96), golden::READ_96_AT_247}),
    test::CaseName());

TEST(RequestFrames, HighByteFirstWithValidCrc) {
    // Two different bytes are used so that swapped halves would show: 0x12 must stand in byte 4
    // and 0x34 in byte 5.
    const Request r = buildWriteRequest(1, 40, imageWith(40, 0x1234));
    EXPECT_EQ(r[4], 0x12);
    EXPECT_EQ(r[5], 0x34);
    EXPECT_EQ(checkReply(r, r.data(), 8).kind, ReplyKind::Write);  // its own echo answers it
}

TEST(Crc, KnownValues) {
    // The body of the request for 96 registers (0x60) from address 1, without its CRC.
    const std::uint8_t read[] = {0x01, 0x03, 0x00, 0x00, 0x00, 0x60};
    EXPECT_EQ(CalcCrc(read, 6).high, 0xE2);
    EXPECT_EQ(CalcCrc(read, 6).low, 0x45);
    const char* check = "123456789";
    const Crc c = CalcCrc(reinterpret_cast<const std::uint8_t*>(check), 9);
    // 0x4B37 is the well-known check value of the Modbus CRC-16 for these nine digits.
    EXPECT_EQ(c.high << 8 | c.low, 0x4B37);
    // With nothing to process the initial value 0xFFFF comes back. A negative length counts as
    // nothing as well.
    EXPECT_EQ(CalcCrc(read, 0).high, 0xFF);
    EXPECT_EQ(CalcCrc(read, -3).low, 0xFF);
}

TEST(SlaveAddress, LowEightBitsOfTheField) {
    // Unlike parseWholeNumber, this conversion accepts a text it can read only in part: "12a"
    // gives 12, and "-12a" gives 12 without the sign. A fully read number is cut to eight bits, so
    // 300 gives 300 - 256 = 44 and -1 gives 255.
    const struct {
        const char* text;
        int address;
    } rows[] = {{"1", 1},    {"247", 247}, {"300", 44},  {"12a", 12},   {"", 0},
                {"-1", 255}, {"$1F", 31},  {"-12a", 12}, {"  0x10", 16}};
    for (const auto& row : rows) {
        EXPECT_EQ(slaveAddressFromText(QString::fromUtf8(row.text)), row.address) << row.text;
        EXPECT_EQ(buildReadRequest(slaveAddressFromText(QString::fromUtf8(row.text)), 96)[0],
                  row.address);
    }
}

// A read reply of `count` registers from `address`, its byte count byte saying `byteCount`.
Bytes readReply(std::uint8_t address, int count, int byteCount) {
    // The announced byte count is separate from the real one, so that a row can make them
    // disagree.
    Bytes frame{address, 3, static_cast<std::uint8_t>(byteCount)};
    // Two data bytes per register. With the 3-byte head and the CRC, 96 registers make 197 bytes
    // and 116 make 237.
    for (int i = 0; i < 2 * count; ++i) frame.push_back(static_cast<std::uint8_t>(i * 7));
    return withCrc(frame);
}

Bytes bytesOf(const Request& r) {
    return Bytes(r.begin(), r.end());
}

struct ReplyCase {
    const char* name;
    Request request;
    Bytes reply;
    ReplyKind kind;
    Mismatch mismatch;
};
// Prints the name alone, since a reply can run to over two hundred bytes.
void PrintTo(const ReplyCase& c, std::ostream* os) {
    *os << c.name;
}

class ReplyRule : public ::testing::TestWithParam<ReplyCase> {};

// A run of bytes counts only as the answer to the request it answers; whatever else passes
// the CRC is a bad reply, and the check it failed is named.
TEST_P(ReplyRule, ARunCountsOnlyAsTheAnswerToItsRequest) {
    const ReplyCase& c = GetParam();
    const ReplyCheck check =
        checkReply(c.request, c.reply.data(), static_cast<int>(c.reply.size()));
    EXPECT_EQ(check.kind, c.kind);
    // The mismatch is compared only for bad replies; in the other rows Mismatch::None is just a
    // filler.
    if (c.kind == ReplyKind::Bad) {
        EXPECT_EQ(check.mismatch, c.mismatch);
    }
}

const Request READ_96 = buildReadRequest(1, 96);
const Request READ_116 = buildReadRequest(1, 116);
// Register 20 with value 15 is what the echo rows vary: 0x14 and 0x0F in the frame.
const Request WRITE_20 = buildWriteRequest(1, 20, [] {
    Image image{};
    setRegisterValue(image, 20, 15);
    return image;
}());

// The rows also fix which check is named when several fail. A run too short to hold a frame is a
// CRC mismatch, even two bytes that are a valid CRC of nothing. A wrong function is named before a
// wrong length, as when a read reply meets a write. An exception carries the request's function
// with the top bit set, 0x83 for a read and 0x86 for a write, and counts only for its own kind of
// request.
INSTANTIATE_TEST_SUITE_P(
    , ReplyRule,
    ::testing::Values(
        ReplyCase{"empty", READ_96, {}, ReplyKind::Bad, Mismatch::Crc},
        ReplyCase{"oneByte", READ_96, {0x01}, ReplyKind::Bad, Mismatch::Crc},
        ReplyCase{"twoBytesThatAreACrc", READ_96, withCrc({}), ReplyKind::Bad, Mismatch::Crc},
        ReplyCase{"read96", READ_96, readReply(1, 96, 192), ReplyKind::Read, Mismatch::None},
        // The byte count byte is not examined: a correct reply saying 192 is taken.
        ReplyCase{"read116ByteCount192", READ_116, readReply(1, 116, 192), ReplyKind::Read,
                  Mismatch::None},
        ReplyCase{"read96To116", READ_116, readReply(1, 96, 192), ReplyKind::Bad, Mismatch::Length},
        ReplyCase{"read10To116", READ_116, readReply(1, 10, 20), ReplyKind::Bad, Mismatch::Length},
        ReplyCase{"read116To96", READ_96, readReply(1, 116, 232), ReplyKind::Bad, Mismatch::Length},
        ReplyCase{"readFromAddress2", READ_96, readReply(2, 96, 192), ReplyKind::Bad,
                  Mismatch::Address},
        ReplyCase{"readException",
                  READ_96,
                  {0x01, 0x83, 0x02, 0xC0, 0xF1},
                  ReplyKind::Exception,
                  Mismatch::None},
        ReplyCase{"exceptionBadCrc",
                  READ_96,
                  {0x01, 0x83, 0x02, 0xC0, 0xF0},
                  ReplyKind::Bad,
                  Mismatch::Crc},
        ReplyCase{"writeExceptionToARead", READ_96, withCrc({0x01, 0x86, 0x02}), ReplyKind::Bad,
                  Mismatch::Function},
        ReplyCase{"longException", READ_96, withCrc({0x01, 0x83, 0x02, 0x00}), ReplyKind::Bad,
                  Mismatch::Length},
        ReplyCase{"writeEchoToARead", READ_96, withCrc({0x01, 0x06, 0xE0, 0x00, 0x12, 0x34}),
                  ReplyKind::Bad, Mismatch::Function},
        ReplyCase{"echo", WRITE_20, bytesOf(WRITE_20), ReplyKind::Write, Mismatch::None},
        ReplyCase{"echoOfAnotherRegister", WRITE_20, withCrc({0x01, 0x06, 0x00, 0x15, 0x00, 0x0F}),
                  ReplyKind::Bad, Mismatch::Echo},
        ReplyCase{"echoOfAnotherValue", WRITE_20, withCrc({0x01, 0x06, 0x00, 0x14, 0x00, 0x10}),
                  ReplyKind::Bad, Mismatch::Echo},
        ReplyCase{"echoFromAddress2", WRITE_20, withCrc({0x02, 0x06, 0x00, 0x14, 0x00, 0x0F}),
                  ReplyKind::Bad, Mismatch::Address},
        ReplyCase{"echoCutShort", WRITE_20, withCrc({0x01, 0x06, 0x00, 0x14, 0x00}), ReplyKind::Bad,
                  Mismatch::Length},
        ReplyCase{"writeException", WRITE_20, withCrc({0x01, 0x86, 0x04}), ReplyKind::Exception,
                  Mismatch::None},
        ReplyCase{"readExceptionToAWrite", WRITE_20, withCrc({0x01, 0x83, 0x02}), ReplyKind::Bad,
                  Mismatch::Function},
        ReplyCase{"readReplyToAWrite", WRITE_20, readReply(1, 96, 192), ReplyKind::Bad,
                  Mismatch::Function}),
    test::CaseName());

// The whole text must convert: leading blanks, one sign and a $, x or 0x prefix are accepted,
// while a trailing blank or letter rejects everything. The limits are those of a 32-bit int, also
// in hexadecimal, so $80000000 is refused and does not wrap to a negative number.
TEST(WholeNumber, Conversion) {
    const struct {
        const char* text;
        bool ok;
        int value;
    } rows[] = {{"258", true, 258},
                {"-1", true, -1},
                {"$FF", true, 255},
                {"x1f", true, 31},
                {"0X10", true, 16},
                {" +5", true, 5},
                {"12a", false, 0},
                {"12 ", false, 0},
                {"", false, 0},
                {"   ", false, 0},
                {"+-1", false, 0},
                {"$", false, 0},
                {"2147483647", true, 2147483647},
                {"2147483648", false, 0},
                {"-2147483648", true, -2147483647 - 1},
                {"$80000000", false, 0}};
    for (const auto& row : rows) {
        const auto v = parseWholeNumber(QString::fromUtf8(row.text));
        EXPECT_EQ(v.has_value(), row.ok) << row.text;
        // The value is read only when one is present and expected; an unexpected one has already
        // failed the check above.
        if (v && row.ok) {
            EXPECT_EQ(*v, row.value) << row.text;
        }
    }
}

}  // namespace
}  // namespace zarvo
