// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/frames.h"

namespace zarvo {

namespace {

// Table form of the right-shifting 0xA001 loop: one lookup per byte instead of eight shifts.
constexpr std::array<std::uint16_t, 256> makeCrcTable() {
    std::array<std::uint16_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        std::uint16_t crc = static_cast<std::uint16_t>(i);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001)
                            : static_cast<std::uint16_t>(crc >> 1);
        }
        table[i] = crc;
    }
    return table;
}
constexpr auto CRC_TABLE = makeCrcTable();

Request finish(Request frame) {
    const Crc crc = CalcCrc(frame.data(), 6);
    frame[6] = crc.low;
    frame[7] = crc.high;
    return frame;
}

}  // namespace

Crc CalcCrc(const std::uint8_t* bytes, int length) {
    std::uint16_t crc = 0xFFFF;
    for (int i = 0; i < length; ++i) {
        crc = static_cast<std::uint16_t>((crc >> 8) ^ CRC_TABLE[(crc ^ bytes[i]) & 0xFF]);
    }
    return {static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc & 0xFF)};
}

Request buildReadRequest(std::uint8_t address, int regCount) {
    return finish({address, 3, 0, 0, static_cast<std::uint8_t>(regCount >> 8),
                   static_cast<std::uint8_t>(regCount & 0xFF), 0, 0});
}

Request buildWriteRequest(std::uint8_t address, int reg, const Image& image) {
    return finish({address, 6, static_cast<std::uint8_t>(reg >> 8),
                   static_cast<std::uint8_t>(reg & 0xFF), image[highByteOf(reg)],
                   image[lowByteOf(reg)], 0, 0});
}

bool crcMatches(const std::uint8_t* bytes, int length) {
    if (length < 2) return false;
    const Crc crc = CalcCrc(bytes, length - 2);
    return bytes[length - 2] == crc.low && bytes[length - 1] == crc.high;
}

ReplyKind checkReply(const std::uint8_t* bytes, int length) {
    if (!crcMatches(bytes, length)) return ReplyKind::Bad;
    switch (bytes[1]) {
        case 3:
            return ReplyKind::Read;
        case 6:
            return ReplyKind::Write;
        default:
            return ReplyKind::Other;
    }
}

}  // namespace zarvo
