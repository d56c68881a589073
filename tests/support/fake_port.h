// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <vector>

#include "link/port.h"

namespace zarvo::test {

// A port that records every frame written and hands out bytes the test fed it.
class FakePort : public Port {
public:
    // A failed write leaves no entry in `written`; runPeriod() relies on this, taking an unchanged
    // size to mean that nothing was sent.
    bool write(const std::uint8_t* bytes, int count) override {
        if (failWrite) return false;
        written.emplace_back(bytes, bytes + count);
        return true;
    }
    // Bytes beyond `maxCount` stay queued: with 5 waiting and a maximum of 3, successive calls
    // return 3, 2 and 0.
    int read(std::uint8_t* bytes, int maxCount) override {
        if (failRead) return -1;
        int n = 0;
        while (n < maxCount && !waiting.empty()) {
            bytes[n++] = waiting.front();
            waiting.pop_front();
        }
        return n;
    }
    void feed(const std::vector<std::uint8_t>& bytes) {
        waiting.insert(waiting.end(), bytes.begin(), bytes.end());
    }
    // Needs at least one recorded write, and a later write may invalidate the reference.
    const std::vector<std::uint8_t>& lastWrite() const { return written.back(); }

    std::vector<std::vector<std::uint8_t>> written;
    std::deque<std::uint8_t> waiting;
    bool failWrite = false;
    bool failRead = false;
};

}  // namespace zarvo::test
