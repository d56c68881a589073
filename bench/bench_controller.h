// SPDX-License-Identifier: GPL-3.0-or-later
// The controller of the benchmarks, behind the exchange's port: it answers each request as a
// controller does, so that the benchmarks measure a window at work and not one whose replies
// are refused. A read gets as many registers of the image as it asks for (the first read after
// the link comes up asks for the 96 of the oldest map), a write its echo, both from the
// request's own address and with their CRC. The reply waits until it is read or the next
// request is sent, as on the line; every `silentEvery`-th request (0: none) goes unanswered.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "image/register_image.h"
#include "link/frames.h"
#include "link/port.h"

namespace zarvo::bench {

class BenchController : public Port {
public:
    explicit BenchController(const Image& image, int silentEvery = 0)
        : image_(image), silentEvery_(silentEvery) {}

    bool write(const std::uint8_t* request, int length) override {
        reply_.clear();
        read_ = 0;
        ++requests_;
        if (length < 8 || (silentEvery_ > 0 && requests_ % silentEvery_ == 0)) return true;
        if (request[1] == WRITE_SINGLE_REGISTER) {
            reply_.assign(request, request + 6);
        } else {
            const int first = request[2] << 8 | request[3];
            const int count = request[4] << 8 | request[5];
            reply_ = {request[0], request[1], static_cast<std::uint8_t>(2 * count)};
            for (int i = 2 * first; i < 2 * (first + count); ++i)
                reply_.push_back(i < IMAGE_SIZE ? image_[static_cast<std::size_t>(i)] : 0);
        }
        const Crc crc = CalcCrc(reply_.data(), static_cast<int>(reply_.size()));
        reply_.push_back(crc.low);
        reply_.push_back(crc.high);
        return true;
    }
    int read(std::uint8_t* bytes, int maxCount) override {
        const int n = std::min(maxCount, waiting());
        std::copy_n(reply_.begin() + read_, n, bytes);
        read_ += n;
        return n;
    }
    // Bytes of the reply not yet read.
    int waiting() const { return static_cast<int>(reply_.size()) - read_; }
    Image& image() { return image_; }

private:
    Image image_;
    int silentEvery_;
    long requests_ = 0;
    std::vector<std::uint8_t> reply_;
    int read_ = 0;
};

// An image of a controller with firmware 3.05 (the 116-register map) and every other byte
// distinct.
inline Image benchImage() {
    Image image{};
    for (int i = 0; i < MAP_116.IMG_LEN; ++i)
        image[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 7);
    setRegisterValue(image, FIRMWARE_REG, 0x0305);
    return image;
}

}  // namespace zarvo::bench
