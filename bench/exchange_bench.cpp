// SPDX-License-Identifier: GPL-3.0-or-later
// One period of an unchanged 116-register read (send, reception, evaluation) without display
// refresh, and the CRC over the same length.
#include <benchmark/benchmark.h>

#include <QString>

#include "bench_controller.h"
#include "link/exchange.h"
#include "link/frames.h"

namespace {

using namespace zarvo;

class NullInput : public OperatorInput {
public:
    QString slaveAddressText() const override { return QStringLiteral("1"); }
};

void BM_ReadPeriod(benchmark::State& state) {
    bench::BenchController port(bench::benchImage());
    NullInput input;
    Exchange ex(port, input);
    // One period: the evaluation of the reply in flight, the next send, and its reply.
    const auto period = [&] {
        ex.tick();
        ex.COMPORTRxChar(port.waiting());
    };
    // The link up under the 96-register map, then the device image of 116 in.
    for (int i = 0; i < 4; ++i) period();
    if (!ex.linkUp() || ex.state().REG_CNT != MAP_116.REG_CNT) {
        state.SkipWithError("the link did not come up under the 116-register map");
        return;
    }
    for (auto _ : state) {
        period();
        benchmark::DoNotOptimize(ex.deviceImage());
    }
}
BENCHMARK(BM_ReadPeriod);

void BM_CalcCrc237(benchmark::State& state) {
    const Image image = bench::benchImage();
    for (auto _ : state) benchmark::DoNotOptimize(CalcCrc(image.data(), 237));
}
BENCHMARK(BM_CalcCrc237);

}  // namespace

BENCHMARK_MAIN();
