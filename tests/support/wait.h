// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace zarvo::test {

namespace detail {

template <typename Done, typename Idle>
bool pollUntil(Done done, int ms, Idle idle) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        idle();
    }
    return true;
}

}  // namespace detail

// Runs the event loop until `done()` holds, for at most `ms` milliseconds; false on time-out.
template <typename Done>
bool waitUntil(Done done, int ms) {
    return detail::pollUntil(done, ms, [] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    });
}

// As waitUntil, but without running the event loop: what happens meanwhile (a process that
// ends, a line that goes away) reaches the program under test only when the test lets it.
template <typename Done>
bool waitWithoutEvents(Done done, int ms) {
    return detail::pollUntil(done, ms, [] { QThread::msleep(1); });
}

// Runs the event loop for `ms` milliseconds.
inline void runEventsFor(int ms) {
    waitUntil([] { return false; }, ms);
}

}  // namespace zarvo::test
