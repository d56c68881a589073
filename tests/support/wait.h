#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace zarvo::test {

// Runs the event loop until `done()` holds, for at most `ms` milliseconds; false on time-out.
template <typename Done>
bool waitUntil(Done done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// Runs the event loop for `ms` milliseconds.
inline void runEventsFor(int ms) {
    waitUntil([] { return false; }, ms);
}

}  // namespace zarvo::test
