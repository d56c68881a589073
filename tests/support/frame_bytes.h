// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "link/frames.h"

namespace zarvo::test {

// `frame` with its CRC appended, low byte first, as it travels on the line.
inline std::vector<std::uint8_t> withCrc(std::vector<std::uint8_t> frame) {
    const Crc crc = CalcCrc(frame.data(), static_cast<int>(frame.size()));
    frame.push_back(crc.low);
    frame.push_back(crc.high);
    return frame;
}

// Bytes as upper-case hex pairs separated by blanks, as the simulator logs a request.
template <typename Bytes>
std::string hexText(const Bytes& bytes) {
    std::string text;
    char byte[4];
    for (std::uint8_t b : bytes) {
        std::snprintf(byte, sizeof byte, text.empty() ? "%02X" : " %02X", b);
        text += byte;
    }
    return text;
}

}  // namespace zarvo::test
