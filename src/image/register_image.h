// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "image/register_map.h"

namespace zarvo {

// The controller's holding registers 0..127 in line order: register n is bytes 2n (high)
// and 2n+1 (low). Every buffer of the exchange and every configuration file has this shape.
constexpr int IMAGE_SIZE = 256;
using Image = std::array<std::uint8_t, IMAGE_SIZE>;

// How many registers one poll reads, and how many image bytes (2 per register) it covers.
struct MapSize {
    int REG_CNT;
    int IMG_LEN;
};
// Module blocks and common registers.
constexpr MapSize MAP_96{FIRST_MASK_REG, 2 * FIRST_MASK_REG};
// Adds the start-source and blocking masks.
constexpr MapSize MAP_116{CONTROLLER_REG_COUNT, 2 * CONTROLLER_REG_COUNT};

constexpr int registerOfByte(int byte) {
    return byte / 2;
}
constexpr int highByteOf(int reg) {
    return 2 * reg;
}
constexpr int lowByteOf(int reg) {
    return 2 * reg + 1;
}

// The map the exchange polls from a controller holding `image`: the masks, and so 116
// registers, once the firmware major number (the high byte of FIRMWARE_REG) is above 2.
constexpr MapSize mapSizeFor(const Image& image) {
    return image[highByteOf(FIRMWARE_REG)] > 2 ? MAP_116 : MAP_96;
}

// The controller's module count: the low byte of MODULE_COUNT_REG (the high byte means nothing);
// 0 from a firmware without module search and the service functions.
constexpr int moduleCountOf(const Image& image) {
    return image[lowByteOf(MODULE_COUNT_REG)];
}

inline std::uint16_t registerValue(const Image& image, int reg) {
    return static_cast<std::uint16_t>(image[highByteOf(reg)] << 8 | image[lowByteOf(reg)]);
}

inline void setRegisterValue(Image& image, int reg, std::uint16_t value) {
    image[highByteOf(reg)] = static_cast<std::uint8_t>(value >> 8);
    image[lowByteOf(reg)] = static_cast<std::uint8_t>(value & 0xFF);
}

// Two images are equal when their first `length` bytes are; the rest is not looked at.
bool imagesEqual(const Image& a, const Image& b, int length);

// Copies the first `length` bytes of `from` into `to`.
void copyImage(Image& to, const Image& from, int length);

}  // namespace zarvo
