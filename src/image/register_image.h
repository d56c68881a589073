#pragma once

#include <array>
#include <cstdint>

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
constexpr MapSize MAP_96{96, 192};    // registers 0..95: module blocks and common registers
constexpr MapSize MAP_116{116, 232};  // adds the start-source and blocking masks 96..115

constexpr int MODULE_COUNT = 10;
constexpr int MODULE_COUNT_REG = 85;  // the controller's own count of modules; never written
constexpr int FIRMWARE_REG = 86;      // high byte: major number, low byte: minor number
constexpr int RUN_CMD_REG = 94;       // 170 start, 85 stop
constexpr int SERVICE_CMD_REG = 95;   // 170 fire-alarm reset, 85 factory restore; one-shot

constexpr std::uint8_t CMD_ON = 170;  // 0xAA
constexpr std::uint8_t CMD_OFF = 85;  // 0x55

constexpr int registerOfByte(int byte) {
    return byte / 2;
}
constexpr int highByteOf(int reg) {
    return 2 * reg;
}
constexpr int lowByteOf(int reg) {
    return 2 * reg + 1;
}

// The controller's module count: the low byte of register 85 (the high byte means nothing);
// 0 from a firmware without module search and the service functions.
constexpr int moduleCountOf(const Image& image) {
    return image[lowByteOf(MODULE_COUNT_REG)];
}

// Status registers 8k+1 (faults) and 8k+2 (inputs) and the module count belong to the
// controller; every other register may be written.
constexpr bool isWritable(int reg) {
    return reg != MODULE_COUNT_REG && (reg > 79 || (reg % 8 != 1 && reg % 8 != 2));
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
