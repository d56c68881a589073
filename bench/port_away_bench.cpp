// SPDX-License-Identifier: GPL-3.0-or-later
// The work the port session does while a port is away: one attempt to open a port that is
// not there, once a second, and one reading of the system's port list, every few attempts.
// Their costs per second are the program's load while it waits for the port.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include "link/port_enumerator.h"
#include "link/serial_port.h"

namespace {

using namespace zarvo;

void BM_AttemptOnAMissingPort(benchmark::State& state) {
    QTemporaryDir dir;
    SerialPort port;
    port.setPortName(dir.filePath(QStringLiteral("gone")));
    for (auto _ : state) {
        port.close();
        benchmark::DoNotOptimize(port.open());
    }
}
BENCHMARK(BM_AttemptOnAMissingPort);

void BM_SystemPortList(benchmark::State& state) {
    SystemPortEnumerator enumerator;
    for (auto _ : state) benchmark::DoNotOptimize(enumerator.serialPorts());
}
BENCHMARK(BM_SystemPortList);

}  // namespace

BENCHMARK_MAIN();
