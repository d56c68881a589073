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
        const int b = 16 * k;
        image[b] = static_cast<std::uint8_t>((image[b] & 0xFC) | pick(3));
        if (k == 0) image[0] = static_cast<std::uint8_t>((image[0] & 0x3F) | pick(3) << 6);
        image[b + 1] = static_cast<std::uint8_t>((image[b + 1] & 0xC0) | TypeCodeOf(pick(23)));
        image[192 + 2 * k] &= 0x07;  // start-source bits 11-15
        image[212 + 2 * k] &= 0x03;  // blocking bits 10-15
    }
    setRegisterValue(image, 80, static_cast<std::uint16_t>(1 + pick(127)));
    setRegisterValue(image, 81, pick(7));
    setRegisterValue(image, 82, pick(3));
    setRegisterValue(
        image, 83,
        static_cast<std::uint16_t>(1 + std::uniform_int_distribution<int>(0, 4999)(rng)));
    setRegisterValue(image, 84, pick(4));
    for (int i = 232; i < IMAGE_SIZE; ++i) image[static_cast<std::size_t>(i)] = 0;
    return image;
}

}  // namespace zarvo::test
