// SPDX-License-Identifier: GPL-3.0-or-later
// "Монитор обмена" shown and following the line: one batch of two exchanges (a second of the
// line at 500 ms) put into the table, with the repaint and the flush the event loop does
// afterwards. With the ring full the scroll bar's handle stays where it is; while the table
// fills it moves at every batch, as it does in the first hour of a monitor left open.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "ui/monitor/traffic_monitor.h"
#include "ui/operator/qt_dialogs.h"

namespace zarvo {
namespace {

constexpr int ROWS_PER_BATCH = 2;
// A table this full moves its scroll bar's handle by a pixel or more at each batch.
constexpr int FILLING_ROWS = 40;
constexpr int FILLING_BATCHES = 40;

// A steady read of 116 registers, as the line brings it.
ExchangeRecord readRecord(qint64 n) {
    ExchangeRecord record;
    record.msecsSinceEpoch = 1700000000000LL + 500 * n;
    record.request = QByteArray::fromHex("01030000007445ED");
    record.reply = QByteArray(237, '\0');
    record.reply[0] = 1;
    record.reply[1] = 3;
    record.reply[2] = static_cast<char>(232);
    record.reply[3] = static_cast<char>(n % 7);
    record.verdict.kind = VerdictKind::ReadAccepted;
    record.verdict.lastReg = 115;
    return record;
}

struct Fixture {
    QtDialogs dialogs;
    TrafficMonitor monitor{dialogs};
    qint64 next = 0;

    Fixture() {
        monitor.show();
        QApplication::processEvents();
    }
    void batch() {
        for (int i = 0; i < ROWS_PER_BATCH; ++i) monitor.add(readRecord(next++));
        monitor.flush();
        QApplication::processEvents();
    }
    void refill(int rows) {
        monitor.clear();
        for (int i = 0; i < rows; ++i) monitor.add(readRecord(next++));
        monitor.flush();
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
};

// Made by main after the application object and destroyed before it: a window must not
// outlive the application.
Fixture* current = nullptr;

void BM_MonitorBatchRingFull(benchmark::State& state) {
    Fixture& f = *current;
    f.refill(TrafficModel::CAPACITY);
    for (auto _ : state) f.batch();
}
BENCHMARK(BM_MonitorBatchRingFull)->Unit(benchmark::kMicrosecond);

void BM_MonitorBatchFilling(benchmark::State& state) {
    Fixture& f = *current;
    int batches = FILLING_BATCHES;
    for (auto _ : state) {
        if (batches++ == FILLING_BATCHES) {
            state.PauseTiming();
            f.refill(FILLING_ROWS);
            batches = 1;
            state.ResumeTiming();
        }
        f.batch();
    }
}
BENCHMARK(BM_MonitorBatchFilling)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zarvo

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zarvo::Fixture fixture;
    zarvo::current = &fixture;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
