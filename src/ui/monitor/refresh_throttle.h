// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <limits>

namespace zarvo {

// Runs a piece of display work at most once per period, in the wake-up of the change that
// asks for it: a change at least a period after the last run runs the work at once; an earlier
// one waits for the first change after the period is over. The exchange brings its changes
// once per interval, so a steady line is shown without a wake-up of the display's own; only
// when the changes stop does a timer, a period after the due time, run the work for the last
// of them.
class RefreshThrottle : public QObject {
    Q_OBJECT
public:
    // Milliseconds of a steady clock.
    using Clock = std::function<qint64()>;
    // A change this much early still runs the work: the exchange's periods come with a jitter
    // of a millisecond or so either way, and a run that just missed would wait a whole period.
    static constexpr int EARLY_MS = 20;

    RefreshThrottle(int periodMs, std::function<void()> work, QObject* parent = nullptr);

    // There is something new to show.
    void changed();
    // The work was just done by other means (it ran, or nothing is left to show): the period
    // starts again and nothing waits.
    void done();
    // Nothing waits any longer, and the period goes on.
    void cancel() { late_.stop(); }
    // Does the work now, and the period starts again (the late timer's work).
    void run();
    // A change waits for the late timer.
    bool isPending() const { return late_.isActive(); }
    // For tests: the clock the periods are timed by.
    void setClock(Clock clock) { clock_ = std::move(clock); }

private:
    int periodMs_;
    std::function<void()> work_;
    Clock clock_;
    qint64 ranAt_ = std::numeric_limits<qint64>::min() / 2;  // the first change runs at once
    QTimer late_;
};

}  // namespace zarvo
