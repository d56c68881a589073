// SPDX-License-Identifier: GPL-3.0-or-later
// The exchange fed with whatever a noisy or broken line may bring: random bytes, replies cut
// short or run together, good-CRC replies of random content, echoes and exception replies. The
// window shows what it was given and the operator touches nothing, so nothing may ever be
// written, and nothing may crash or run past the buffers.
#include <gtest/gtest.h>

#include <random>

#include "support/exchange_rig.h"
#include "support/frame_bytes.h"

namespace zarvo {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::withCrc;

class Noise {
public:
    explicit Noise(unsigned seed) : rng_(seed) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    std::uint8_t byte() { return static_cast<std::uint8_t>(below(256)); }

    // What the line brings after one request.
    Bytes reply(const Bytes& request) {
        switch (below(7)) {
            case 0:
                return {};
            case 1: {  // garbage
                Bytes b(static_cast<std::size_t>(below(300)));
                for (auto& x : b) x = byte();
                return b;
            }
            case 2: {  // a read reply of random content and random length, good CRC
                const int count = below(130);
                Bytes b{request[0], 3, static_cast<std::uint8_t>(2 * count)};
                for (int i = 0; i < 2 * count; ++i) b.push_back(byte());
                return withCrc(b);
            }
            case 3:
                return withCrc({request[0], static_cast<std::uint8_t>(0x80 | below(128)), 2});
            case 4:
                return request;  // an echo, whatever was asked
            case 5: {            // a good reply cut short
                Bytes b = reply(request);
                b.resize(b.size() / 2);
                return b;
            }
            default: {  // two replies run together
                Bytes b = reply(request);
                const Bytes more = reply(request);
                b.insert(b.end(), more.begin(), more.end());
                return b;
            }
        }
    }

private:
    std::mt19937 rng_;
};

TEST(ExchangeNoise, NothingIsEverWrittenThatTheOperatorDidNotChange) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        test::ExchangeRig rig;
        Noise noise(seed);
        for (int step = 0; step < 400; ++step) {
            const std::size_t sent = rig.port.written.size();
            rig.exchange.tick();
            ASSERT_LE(rig.state.RX_LEN, IMAGE_SIZE);
            if (rig.port.written.size() == sent) continue;
            const Bytes& request = rig.port.lastWrite();
            ASSERT_EQ(request[1], 3) << "seed " << seed << " step " << step << ": a write";
            const Bytes reply = noise.reply(request);
            // Delivered in one go or in pieces, as a serial line does.
            for (std::size_t at = 0; at < reply.size();) {
                const std::size_t piece =
                    std::min(reply.size() - at, static_cast<std::size_t>(1 + noise.below(64)));
                rig.port.feed(Bytes(reply.begin() + at, reply.begin() + at + piece));
                rig.exchange.COMPORTRxChar(static_cast<int>(piece));
                at += piece;
            }
            ASSERT_LE(rig.state.RX_LEN, IMAGE_SIZE);
            ASSERT_TRUE(rig.state.LINK_CNT >= 0 && rig.state.LINK_CNT <= 10);
        }
        EXPECT_TRUE(rig.view.messages.empty()) << "seed " << seed;
    }
}

}  // namespace
}  // namespace zarvo
