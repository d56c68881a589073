// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the whole program, offscreen: from the application object to the window shown
// and painted once, and the process's peak memory after it. The first start is timed by hand
// (it pays for fonts and styles once); further window creations run under Google Benchmark.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>

#include "link/port_enumerator.h"
#include "ui/app/zarvo_app.h"
#include "ui/operator/dialogs.h"
#include "ui/widgets/kept_pictures.h"

namespace zarvo {
namespace {

// A computer with no serial port: the start-up runs its whole path, the opening fails quietly.
class NoPorts : public PortEnumerator {
public:
    std::optional<std::vector<PortEntry>> serialPorts() override {
        return std::vector<PortEntry>{};
    }
};

class SilentDialogs : public Dialogs {
public:
    void message(MessageKind, const QString&, const QString&) override {}
    bool question(const QString&) override { return false; }
    void fileError(const QString&, const QString&) override {}
    QString saveFileName(const QString&) override { return {}; }
    QString openFileName(const QString&) override { return {}; }
};

void showAndPaint(ZarvoApp& app) {
    app.window().show();
    app.start();
    QApplication::processEvents();
}

void BM_WindowCreatedAndShown(benchmark::State& state) {
    SilentDialogs dialogs;
    for (auto _ : state) {
        {
            ZarvoApp app(dialogs, {}, std::make_unique<NoPorts>());
            showAndPaint(app);
        }
        // Each window is shown as the first one of a run is: no picture of a control is kept
        // from the one before.
        letGoOfKeptPictures();
    }
}
BENCHMARK(BM_WindowCreatedAndShown)->Unit(benchmark::kMillisecond);

long peakMemoryKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace
}  // namespace zarvo

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QElapsedTimer clock;
    clock.start();
    QApplication application(argc, argv);
    {
        zarvo::SilentDialogs dialogs;
        zarvo::ZarvoApp app(dialogs, {}, std::make_unique<zarvo::NoPorts>());
        zarvo::showAndPaint(app);
        std::printf("first start, application object to window shown: %lld ms\n",
                    static_cast<long long>(clock.elapsed()));
        std::printf("peak memory after the first start: %.1f MB\n", zarvo::peakMemoryKb() / 1024.0);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("peak memory after the runs: %.1f MB\n", zarvo::peakMemoryKb() / 1024.0);
    return 0;
}
