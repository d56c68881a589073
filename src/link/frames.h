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

// Function 3 for registers 0..regCount-1, CRC low byte first.
Request buildReadRequest(std::uint8_t address, int regCount);
// Function 6 for register `reg` with the register's bytes as `image` holds them.
Request buildWriteRequest(std::uint8_t address, int reg, const Image& image);
// The request writes a register (function 6) rather than reading the map.
inline bool isWriteRequest(const Request& request) {
    return request[1] == 6;
}

// What a received byte run is. Only the CRC and the function code are examined: address, byte
// count and echoed register are not, and an exception reply is valid but neither read nor write.
enum class ReplyKind { Bad, Read, Write, Other };
ReplyKind checkReply(const std::uint8_t* bytes, int length);

// Register data of a read reply start at reply byte 3.
constexpr int READ_DATA_OFFSET = 3;

}  // namespace zarvo
