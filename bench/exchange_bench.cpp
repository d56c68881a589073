// SPDX-License-Identifier: GPL-3.0-or-later
// One period of an unchanged 116-register read (send, reception, evaluation) without display
// refresh, and the CRC over the same length.
#include <benchmark/benchmark.h>

#include <QString>
#include <algorithm>

#include "link/exchange.h"
#include "link/frames.h"

namespace {

using namespace zarvo;

// A port whose every read hands out one whole reply.
class ReplyPort : public Port {
public:
    explicit ReplyPort(const std::uint8_t* reply, int length) : reply_(reply), length_(length) {}
    bool write(const std::uint8_t*, int) override { return true; }
    int read(std::uint8_t* bytes, int maxCount) override {
        const int n = std::min(maxCount, length_);
        std::copy_n(reply_, n, bytes);
        return n;
    }

private:
    const std::uint8_t* reply_;
    int length_;
};

class NullInput : public OperatorInput {
public:
    QString slaveAddressText() const override { return QStringLiteral("1"); }
};

// A 237-byte reply to a read of 116 registers (firmware 3.05), CRC included.
constexpr int DATA_START = 3;  // address, function, byte count
constexpr int REPLY_LENGTH = DATA_START + MAP_116.IMG_LEN + 2;

std::array<std::uint8_t, REPLY_LENGTH> makeReply() {
    std::array<std::uint8_t, REPLY_LENGTH> r{};
    r[0] = 1;
    r[1] = 3;
    r[2] = static_cast<std::uint8_t>(MAP_116.IMG_LEN);
    const int crcAt = DATA_START + MAP_116.IMG_LEN;
    for (int i = DATA_START; i < crcAt; ++i) r[i] = static_cast<std::uint8_t>(i * 7);
    r[DATA_START + highByteOf(FIRMWARE_REG)] = 3;
    r[DATA_START + lowByteOf(FIRMWARE_REG)] = 5;
    const Crc c = CalcCrc(r.data(), crcAt);
    r[crcAt] = c.low;
    r[crcAt + 1] = c.high;
    return r;
}

void BM_ReadPeriod(benchmark::State& state) {
    const auto reply = makeReply();
    ReplyPort port(reply.data(), static_cast<int>(reply.size()));
    NullInput input;
    Exchange ex(port, input);
    // One period: the evaluation of the reply in flight, the next send, and its reply.
    const auto period = [&] {
        ex.tick();
        ex.COMPORTRxChar(static_cast<int>(reply.size()));
    };
    // Three periods take the link up under the 116-register map and the device image in.
    for (int i = 0; i < 3; ++i) period();
    for (auto _ : state) {
        period();
        benchmark::DoNotOptimize(ex.deviceImage());
    }
}
BENCHMARK(BM_ReadPeriod);

void BM_CalcCrc237(benchmark::State& state) {
    const auto reply = makeReply();
    for (auto _ : state) benchmark::DoNotOptimize(CalcCrc(reply.data(), 237));
}
BENCHMARK(BM_CalcCrc237);

}  // namespace

BENCHMARK_MAIN();
