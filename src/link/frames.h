// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "image/register_image.h"

namespace zarvo {

// CRC-16/MODBUS (reflected 0x8005, initial 0xFFFF, no final XOR) as two separate bytes.
struct Crc {
    std::uint8_t high;
    std::uint8_t low;
};
Crc CalcCrc(const std::uint8_t* bytes, int length);
// The last two of `length` bytes are the CRC (low byte first) of the bytes before them.
bool crcMatches(const std::uint8_t* bytes, int length);

using Request = std::array<std::uint8_t, 8>;

// The two functions the master uses, and the flag an exception reply sets on the function.
constexpr std::uint8_t READ_HOLDING_REGISTERS = 3;
constexpr std::uint8_t WRITE_SINGLE_REGISTER = 6;
constexpr std::uint8_t EXCEPTION_FLAG = 0x80;
// Reply lengths: a write's echo, an exception, and a read of `regCount` registers (address,
// function, byte count, the registers, CRC).
constexpr int WRITE_REPLY_LENGTH = 8;
constexpr int EXCEPTION_REPLY_LENGTH = 5;
constexpr int readReplyLength(int regCount) {
    return 5 + 2 * regCount;
}

// Function 3 for registers 0..regCount-1, CRC low byte first.
Request buildReadRequest(std::uint8_t address, int regCount);
// Function 6 for register `reg` with the register's bytes as `image` holds them.
Request buildWriteRequest(std::uint8_t address, int reg, const Image& image);
// The request writes a register (function 6) rather than reading the map.
inline bool isWriteRequest(const Request& request) {
    return request[1] == WRITE_SINGLE_REGISTER;
}
// The register a write request writes, or the first register a read request reads.
inline int requestRegister(const Request& request) {
    return request[2] << 8 | request[3];
}
// The value a write request writes, or the number of registers a read request reads.
inline int requestWord(const Request& request) {
    return request[4] << 8 | request[5];
}

// What a received byte run is as the answer to `request`. A run counts only when it answers
// that request: its CRC, the request's slave address, and for a read function 3 with exactly
// the length of the registers asked for (the byte-count byte is not examined), for a write
// function 6 echoing the request's register and value, for an exception the request's function
// with EXCEPTION_FLAG in an exception's length. Anything else is Bad, and `mismatch` says
// which check it failed.
enum class ReplyKind { Bad, Read, Write, Exception };
enum class Mismatch { None, Crc, Address, Function, Length, Echo };
struct ReplyCheck {
    ReplyKind kind = ReplyKind::Bad;
    Mismatch mismatch = Mismatch::Crc;
};
ReplyCheck checkReply(const Request& request, const std::uint8_t* bytes, int length);

// Register data of a read reply start at reply byte 3.
constexpr int READ_DATA_OFFSET = 3;

}  // namespace zarvo
