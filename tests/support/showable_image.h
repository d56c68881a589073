// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <random>

#include "image/list_items.h"
#include "image/register_image.h"

namespace zarvo::test {

// A random image whose every field holds a value its control can show: contact modes 0-2,
// listed drive types, network settings in range, no mask bits without a box. Faults, inputs,
// outputs and every other byte are random.
inline Image showableImage(std::mt19937& rng) {
    std::uniform_int_distribution<int> byte(0, 255);
    Image image{};
    for (auto& b : image) b = static_cast<std::uint8_t>(byte(rng));
    auto pick = [&](int n) {
        return static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, n - 1)(rng));
    };
    for (int k = 0; k < MODULE_COUNT; ++k) {
        const int high = highByteOf(CONFIG_REG(k));
        const int low = lowByteOf(CONFIG_REG(k));
        image[high] = static_cast<std::uint8_t>((image[high] & 0xFC) | pick(3));
        if (k == 0) image[high] = static_cast<std::uint8_t>((image[high] & 0x3F) | pick(3) << 6);
        image[low] = static_cast<std::uint8_t>((image[low] & 0xC0) | TypeCodeOf(pick(23)));
        image[highByteOf(START_MASK_REG(k))] &= 0x07;  // start-source bits 11-15
        image[highByteOf(BLOCK_MASK_REG(k))] &= 0x03;  // blocking bits 10-15
    }
    setRegisterValue(image, NET_ADDRESS_REG, static_cast<std::uint16_t>(1 + pick(127)));
    setRegisterValue(image, NET_SPEED_REG, pick(7));
    setRegisterValue(image, NET_PARITY_REG, pick(3));
    setRegisterValue(
        image, NET_TIMEOUT_REG,
        static_cast<std::uint16_t>(1 + std::uniform_int_distribution<int>(0, 4999)(rng)));
    setRegisterValue(image, PANEL_REG, pick(4));
    for (int i = MAP_116.IMG_LEN; i < IMAGE_SIZE; ++i) image[static_cast<std::size_t>(i)] = 0;
    return image;
}

}  // namespace zarvo::test
