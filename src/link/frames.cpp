// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/frames.h"

#include <algorithm>

namespace zarvo {

namespace {

// Table form of the right-shifting 0xA001 loop: one lookup per byte instead of eight shifts.
constexpr std::array<std::uint16_t, 256> makeCrcTable() {
    // For byte 1, the first step gives 0xA001 and the remaining seven shifts leave 0xC0C1 as entry
    // 1.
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

// Takes the frame by value with bytes 0 to 5 already filled, and overwrites the two zero
// placeholders at the end with the CRC.
Request finish(Request frame) {
    const Crc crc = CalcCrc(frame.data(), 6);
    frame[6] = crc.low;
    frame[7] = crc.high;
    return frame;
}

}  // namespace

// With a length of 0 the loop does not run and both bytes come back as 0xFF.
Crc CalcCrc(const std::uint8_t* bytes, int length) {
    std::uint16_t crc = 0xFFFF;
    for (int i = 0; i < length; ++i) {
        // The mask keeps the index within the 256 entries, as only the low byte of the running
        // value meets the next data byte.
        crc = static_cast<std::uint16_t>((crc >> 8) ^ CRC_TABLE[(crc ^ bytes[i]) & 0xFF]);
    }
    return {static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc & 0xFF)};
}

// The count goes high byte first, so 300 registers are sent as 01 2C, and requestWord() joins them
// back to 300.
Request buildReadRequest(std::uint8_t address, int regCount) {
    return finish({address, READ_HOLDING_REGISTERS, 0, 0, static_cast<std::uint8_t>(regCount >> 8),
                   static_cast<std::uint8_t>(regCount & 0xFF), 0, 0});
}

Request buildWriteRequest(std::uint8_t address, int reg, const Image& image) {
    return finish({address, WRITE_SINGLE_REGISTER, static_cast<std::uint8_t>(reg >> 8),
                   static_cast<std::uint8_t>(reg & 0xFF), image[highByteOf(reg)],
                   image[lowByteOf(reg)], 0, 0});
}

bool crcMatches(const std::uint8_t* bytes, int length) {
    // Keeps the indexes length - 2 and length - 1 from falling before the buffer.
    if (length < 2) return false;
    const Crc crc = CalcCrc(bytes, length - 2);
    return bytes[length - 2] == crc.low && bytes[length - 1] == crc.high;
}

ReplyCheck checkReply(const Request& request, const std::uint8_t* bytes, int length) {
    const auto bad = [](Mismatch why) { return ReplyCheck{ReplyKind::Bad, why}; };
    // The shortest frame with an address, a function and a CRC; a shorter run cannot answer.
    if (length < 4 || !crcMatches(bytes, length)) return bad(Mismatch::Crc);
    // The first check that fails names the mismatch, so a reply with both a wrong address and a
    // wrong length is reported as Address.
    if (bytes[0] != request[0]) return bad(Mismatch::Address);
    const std::uint8_t function = request[1];
    // A refused read (function 3) arrives as 0x83.
    if (bytes[1] == (function | EXCEPTION_FLAG)) {
        if (length != EXCEPTION_REPLY_LENGTH) return bad(Mismatch::Length);
        return {ReplyKind::Exception, Mismatch::None};
    }
    if (bytes[1] != function) return bad(Mismatch::Function);
    if (function == READ_HOLDING_REGISTERS) {
        // The expected length comes from the request: 2 registers need 9 bytes.
        if (length != readReplyLength(requestWord(request))) return bad(Mismatch::Length);
        return {ReplyKind::Read, Mismatch::None};
    }
    if (length != WRITE_REPLY_LENGTH) return bad(Mismatch::Length);
    // Compares bytes 2 to 5, the register and value. The length check above must come first, since
    // until then only 4 bytes are certain.
    if (!std::equal(bytes + 2, bytes + 6, request.begin() + 2)) return bad(Mismatch::Echo);
    return {ReplyKind::Write, Mismatch::None};
}

}  // namespace zarvo
