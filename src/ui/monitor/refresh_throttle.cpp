// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/monitor/refresh_throttle.h"

#include <QElapsedTimer>

namespace zarvo {

namespace {

// One clock serves every throttle that has no clock of its own; it starts at its first reading.
qint64 steadyMs() {
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.elapsed();
}

}  // namespace

RefreshThrottle::RefreshThrottle(int periodMs, std::function<void()> work, QObject* parent)
    : QObject(parent), periodMs_(periodMs), work_(std::move(work)), clock_(steadyMs) {
    late_.setSingleShot(true);
    connect(&late_, &QTimer::timeout, this, &RefreshThrottle::run);
}

void RefreshThrottle::changed() {
    const qint64 since = clock_() - ranAt_;
    // With a period of 1000, a change 985 ms after the last run runs at once; one at 300 ms starts
    // a timer of 1700 ms, due 2000 ms after that run.
    if (since >= periodMs_ - EARLY_MS) {
        run();
    } else if (!late_.isActive()) {
        // Later than the next change of a steady line would run it.
        late_.start(static_cast<int>(periodMs_ - since + periodMs_));
    }
}

void RefreshThrottle::done() {
    late_.stop();
    ranAt_ = clock_();
}

void RefreshThrottle::run() {
    // Comes before the work, so the period counts from its start.
    done();
    work_();
}

}  // namespace zarvo
