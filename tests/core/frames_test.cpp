// SPDX-License-Identifier: GPL-3.0-or-later
// Request frames, the CRC and the reply check, against golden frames.
#include <gtest/gtest.h>

#include <QString>
#include <cstring>
#include <vector>

#include "image/number_entry.h"
#include "link/frames.h"
#include "support/frame_bytes.h"
#include "support/golden_frames.h"

namespace zarvo {
namespace {

namespace golden = test::golden;

using Bytes = std::vector<std::uint8_t>;
using test::withCrc;

Bytes toBytes(const Request& r) {
    return Bytes(r.begin(), r.end());
}

struct RequestCase {
    const char* name;
    Request request;
    Bytes expected;
};

Image imageWith(int reg, std::uint16_t value) {
    Image image{};
    setRegisterValue(image, reg, value);
    return image;
}

class RequestFrames : public ::testing::TestWithParam<RequestCase> {};

TEST_P(RequestFrames, MatchGoldenBytes) {
    EXPECT_EQ(toBytes(GetParam().request), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Golden, RequestFrames,
    ::testing::Values(
        RequestCase{"read96", buildReadRequest(1, 96), golden::READ_96},
        RequestCase{"read116", buildReadRequest(1, 116), golden::READ_116},
        RequestCase{"write20", buildWriteRequest(1, 20, imageWith(20, 15)), golden::WRITE_20_15},
        RequestCase{"reset95", buildWriteRequest(1, 95, imageWith(95, 170)), golden::RESET_95},
        RequestCase{"address247", buildReadRequest(247, 96), golden::READ_96_AT_247}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RequestFrames, HighByteFirstWithValidCrc) {
    const Request r = buildWriteRequest(1, 40, imageWith(40, 0x1234));
    EXPECT_EQ(r[4], 0x12);
    EXPECT_EQ(r[5], 0x34);
    EXPECT_EQ(checkReply(r.data(), 8), ReplyKind::Write);  // its own echo is a good reply
}

TEST(Crc, KnownValues) {
    const std::uint8_t read[] = {0x01, 0x03, 0x00, 0x00, 0x00, 0x60};
    EXPECT_EQ(CalcCrc(read, 6).high, 0xE2);
    EXPECT_EQ(CalcCrc(read, 6).low, 0x45);
    const char* check = "123456789";
    const Crc c = CalcCrc(reinterpret_cast<const std::uint8_t*>(check), 9);
    EXPECT_EQ(c.high << 8 | c.low, 0x4B37);
    EXPECT_EQ(CalcCrc(read, 0).high, 0xFF);
    EXPECT_EQ(CalcCrc(read, -3).low, 0xFF);
}

TEST(SlaveAddress, LowEightBitsOfTheField) {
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

TEST(ReplyCheck, KindsOfReplies) {
    const struct {
        const char* name;
        Bytes reply;
        ReplyKind kind;
    } rows[] = {
        {"empty", {}, ReplyKind::Bad},
        {"one byte", {0x01}, ReplyKind::Bad},
        {"exception good crc", {0x01, 0x83, 0x02, 0xC0, 0xF1}, ReplyKind::Other},
        {"exception bad crc", {0x01, 0x83, 0x02, 0xC0, 0xF0}, ReplyKind::Bad},
        {"write echo", {0x01, 0x06, 0x00, 0x14, 0x00, 0x0F, 0x89, 0xCA}, ReplyKind::Write},
        {"echo of another register", withCrc({0x01, 0x06, 0x00, 0x15, 0x00, 0x0F}),
         ReplyKind::Write},
        {"read, wrong address and count", withCrc({0x2A, 0x03, 0xC0, 0x00, 0x01}), ReplyKind::Read},
        {"two bytes that are not a crc", {0x12, 0x34}, ReplyKind::Bad},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(checkReply(row.reply.data(), static_cast<int>(row.reply.size())), row.kind)
            << row.name;
    }
}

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
        if (v && row.ok) {
            EXPECT_EQ(*v, row.value) << row.text;
        }
    }
}

}  // namespace
}  // namespace zarvo
