// Evaluation of a full read reply without display refresh, and the CRC over the same length.
#include <benchmark/benchmark.h>

#include <QString>

#include "link/exchange.h"
#include "link/frames.h"

namespace {

using namespace zarvo;

class NullPort : public Port {
public:
    bool write(const std::uint8_t*, int) override { return true; }
    int read(std::uint8_t*, int) override { return 0; }
};

class NullView : public ExchangeView {
public:
    void CollectImage(Image&) override {}
    void ShowImage(const Image&) override {}
    void FitModulePanels() override {}
    bool GrayIdleModules(const Image&) override { return false; }
    void ClearIndication() override {}
    void setOnlineLamp(LampColor) override {}
    int loadBarPosition() const override { return 0; }
    void setLoadBarPosition(int) override {}
    QString slaveAddressText() const override { return QStringLiteral("1"); }
    void showMessage(MessageKind, const QString&, const QString&) override {}
};

// A 237-byte reply to a read of 116 registers (firmware 3.05), CRC included.
std::array<std::uint8_t, 237> makeReply() {
    std::array<std::uint8_t, 237> r{};
    r[0] = 1;
    r[1] = 3;
    r[2] = 232;
    for (int i = 3; i < 235; ++i) r[i] = static_cast<std::uint8_t>(i * 7);
    r[3 + 2 * FIRMWARE_REG] = 3;
    r[3 + 2 * FIRMWARE_REG + 1] = 5;
    const Crc c = CalcCrc(r.data(), 235);
    r[235] = c.low;
    r[236] = c.high;
    return r;
}

void BM_EvaluateReadReply(benchmark::State& state) {
    NullPort port;
    NullView view;
    Exchange ex(port, view);
    const auto reply = makeReply();
    ex.REG_CNT = MAP_116.REG_CNT;
    ex.IMG_LEN = MAP_116.IMG_LEN;
    ex.LINK_CNT = 10;
    for (auto _ : state) {
        std::copy(reply.begin(), reply.end(), ex.RX_BUF.begin());
        ex.RX_LEN = static_cast<int>(reply.size());
        ex.TIMEOUT = true;
        ex.TIMEOUTTimer();
        benchmark::DoNotOptimize(ex.DEV_IMG);
    }
}
BENCHMARK(BM_EvaluateReadReply);

void BM_CalcCrc237(benchmark::State& state) {
    const auto reply = makeReply();
    for (auto _ : state) benchmark::DoNotOptimize(CalcCrc(reply.data(), 237));
}
BENCHMARK(BM_CalcCrc237);

}  // namespace

BENCHMARK_MAIN();
