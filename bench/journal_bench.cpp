// SPDX-License-Identifier: GPL-3.0-or-later
// What the journal adds to a poll: one period of an unchanged 116-register read with and
// without the journal's observer, and the comparison of two device images when nothing
// changed and when every status bit changed (about ninety entries, written to a file).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <algorithm>
#include <string>

#include "bench_controller.h"
#include "journal/journal_observer.h"
#include "journal/state_changes.h"
#include "link/frames.h"

namespace {

using namespace zarvo;

class NullInput : public OperatorInput {
public:
    QString slaveAddressText() const override { return QStringLiteral("1"); }
};

Image deviceImage() {
    return bench::benchImage();
}

void readPeriods(benchmark::State& state, bool journaled) {
    bench::BenchController port(deviceImage());
    NullInput input;
    Exchange ex(port, input);
    Journal journal;
    std::unique_ptr<JournalObserver> observer;
    if (journaled) observer = std::make_unique<JournalObserver>(ex, journal, nullptr);
    // The evaluation of the reply in flight, the next send, and its reply.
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

void BM_ReadPeriodUnchanged(benchmark::State& state) {
    readPeriods(state, false);
}
BENCHMARK(BM_ReadPeriodUnchanged);

void BM_ReadPeriodUnchangedJournaled(benchmark::State& state) {
    readPeriods(state, true);
}
BENCHMARK(BM_ReadPeriodUnchangedJournaled);

void BM_StateChangesNothingChanged(benchmark::State& state) {
    const Image image = deviceImage();
    const QDateTime when = QDateTime::currentDateTime();
    for (auto _ : state)
        benchmark::DoNotOptimize(stateChanges(image, image, MAP_116.IMG_LEN, when));
}
BENCHMARK(BM_StateChangesNothingChanged);

// Every fault, input and output bit of every module flips, and each entry goes to the file.
void BM_StateChangesEveryStatusBitToFile(benchmark::State& state) {
    QTemporaryDir dir;
    Journal journal;
    QString error;
    journal.openFile(dir.filePath(QStringLiteral("j.csv")), error);
    Image a = deviceImage();
    Image b = a;
    for (int k = 0; k < MODULE_COUNT; ++k) {
        for (int reg : {FAULT_REG(k), INPUT_REG(k), OUTPUT_REG(k)})
            setRegisterValue(b, reg, static_cast<std::uint16_t>(~registerValue(a, reg)));
    }
    std::size_t entries = 0;
    for (auto _ : state) {
        const QDateTime when = QDateTime::currentDateTime();
        for (const JournalEntry& e : stateChanges(a, b, MAP_116.IMG_LEN, when)) {
            journal.add(e);
            ++entries;
        }
        std::swap(a, b);
    }
    // A label, not a counter: the CSV report that scripts/bench reads takes a counter only
    // when every benchmark of the program has it.
    const auto polls =
        static_cast<std::size_t>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.SetLabel(std::to_string(entries / polls) + " entries per poll");
}
BENCHMARK(BM_StateChangesEveryStatusBitToFile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
