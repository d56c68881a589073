// SPDX-License-Identifier: GPL-3.0-or-later
// The diagnostics' cost on the real window, offscreen, one poll at a time (evaluation, send,
// reception, events and painting processed):
//   - CPU per poll with "Монитор обмена" closed, with it open and filling (a batch per poll,
//     as at 500 ms polls), and open with its ring full (the oldest row goes for each new one,
//     as after 83 minutes at 500 ms), and the monitor's share;
//   - with the trace file on, the resident memory after 10 000 and after 20 000 exchanges.
// Prints the figures; run on demand (`cmake --build build --target bench`). `--cpu` prints the
// CPU figures only (for a profiler: `valgrind --tool=callgrind` counts the instructions).
#include <unistd.h>
#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>

#include "bench_controller.h"
#include "link/exchange.h"
#include "link/exchange_clock.h"
#include "link/exchange_record.h"
#include "link/frames.h"
#include "link/port_control.h"
#include "link/port_enumerator.h"
#include "link/port_session.h"
#include "ui/app/window_view.h"
#include "ui/bindings/field_bindings.h"
#include "ui/monitor/diagnostics.h"
#include "ui/monitor/traffic_model.h"
#include "ui/monitor/traffic_monitor.h"
#include "ui/operator/dialogs.h"
#include "ui/window/main_window.h"

namespace zarvo {
namespace {

// The benchmarks' controller behind the port's controls; every third request goes unanswered,
// so that the table has coloured rows as well.
class AnsweringPort : public bench::BenchController, public PortControl {
public:
    AnsweringPort() : BenchController(bench::benchImage(), 3) {}
    void setPortName(const QString&) override {}
    QString portName() const override { return QStringLiteral("/dev/ttyUSB0"); }
    bool setBaudRate(int) override { return true; }
    int baudRate() const override { return 9600; }
    bool open() override { return true; }
    void close() override {}
    bool isOpen() const override { return true; }
};

class NoDialogs : public Dialogs {
public:
    void message(MessageKind, const QString&, const QString&) override {}
    bool question(const QString&) override { return true; }
    void fileError(const QString&, const QString&) override {}
    QString saveFileName(const QString&) override { return {}; }
    QString openFileName(const QString&) override { return {}; }
};

struct Program {
    MainWindow window;
    FieldBindings fields{window};
    AnsweringPort port;
    WindowInput input{*window.CTRL};
    Exchange exchange{port, input};
    NoDialogs dialogs;
    WindowView view{window, fields, dialogs, exchange};
    ExchangeClock clock{exchange};  // never started: poll() drives the exchange
    SystemPortEnumerator ports;     // never read: the session is not started
    PortSession session{port, ports, exchange, clock};
    Diagnostics diagnostics{window, exchange, session, dialogs};

    Program() {
        window.show();
        QApplication::processEvents();
    }
    void poll() {
        exchange.tick();
        if (port.waiting() > 0) exchange.COMPORTRxChar(port.waiting());
        // The batch of this poll, which the open monitor's timer would put in; a closed
        // monitor only keeps the records.
        if (diagnostics.monitor().isVisible()) diagnostics.monitor().flush();
        QApplication::processEvents();
    }
};

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double cpuPerPollUs(Program& program, int polls) {
    const double start = cpuSeconds();
    for (int i = 0; i < polls; ++i) program.poll();
    return (cpuSeconds() - start) * 1e6 / polls;
}

long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE) / 1024;
}

}  // namespace
}  // namespace zarvo

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    using namespace zarvo;
    constexpr int POLLS = 1000;
    {
        Program program;
        for (int i = 0; i < 20; ++i) program.poll();  // the link up, the map of 116
        if (!program.exchange.linkUp() || program.exchange.state().REG_CNT != MAP_116.REG_CNT) {
            std::fprintf(stderr, "the link did not come up under the 116-register map\n");
            return 1;
        }
        const double closed = cpuPerPollUs(program, POLLS);
        program.diagnostics.showMonitor();
        QApplication::processEvents();
        const double open = cpuPerPollUs(program, POLLS);
        TrafficMonitor& monitor = program.diagnostics.monitor();
        const ExchangeRecord last = monitor.model().record(monitor.model().rowCount() - 1);
        for (int row = monitor.model().rowCount(); row < TrafficModel::CAPACITY; ++row)
            monitor.add(last);
        monitor.flush();
        QApplication::processEvents();
        const double full = cpuPerPollUs(program, POLLS);
        std::printf("CPU per poll, monitor closed:              %8.1f us\n", closed);
        std::printf("CPU per poll, monitor open and filling:    %8.1f us (+%.1f %%)\n", open,
                    (open - closed) * 100.0 / closed);
        std::printf("CPU per poll, monitor open, its ring full: %8.1f us (+%.1f %%)\n", full,
                    (full - closed) * 100.0 / closed);
    }
    if (argc > 1 && std::strcmp(argv[1], "--cpu") == 0) return 0;
    {
        QTemporaryDir dir;
        Program program;
        auto trace = std::make_unique<TraceFile>();
        QString error;
        if (!trace->open(dir.filePath(QStringLiteral("trace.txt")), error)) {
            std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
            return 1;
        }
        program.diagnostics.setTrace(std::move(trace));
        program.diagnostics.showMonitor();
        for (int i = 0; i < 10000; ++i) program.poll();
        const long at10k = residentKb();
        for (int i = 0; i < 10000; ++i) program.poll();
        const long at20k = residentKb();
        std::printf(
            "RSS with the trace on: %ld kB after 10 000 exchanges, %ld kB after 20 000 "
            "(difference %ld kB)\n",
            at10k, at20k, at20k - at10k);
    }
    return 0;
}
