// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <csignal>
#include <functional>

class QSocketNotifier;

namespace zarvo {

// A reader that goes away (of the trace's pipe, of standard output or error) must not end
// the program: with SIGPIPE ignored, the write fails with EPIPE and the writer decides. SIGXFSZ
// (a file grown to the size limit) is ignored for the same reason.
void ignoreBrokenPipes();

// For a program without an event loop, which looks at a flag between its steps: SIGTERM,
// SIGINT and SIGHUP set `stop` to 1. The flag must live as long as the program.
void flagStopSignals(volatile std::sig_atomic_t& stop);
// The simulator's switch: SIGUSR1 sets `flag` to 1, SIGUSR2 back to 0.
void flagUserSignals(volatile std::sig_atomic_t& flag);

// While it lives, SIGINT, SIGTERM and SIGHUP only note the first of them caught, for a command
// that finishes the step in flight and then says what it left undone. A call they interrupt is
// not restarted, so that a question waiting on the terminal ends too. One at a time; the
// handlers from before come back with the object's end.
class NotedStopSignals {
public:
    NotedStopSignals();
    ~NotedStopSignals();
    NotedStopSignals(const NotedStopSignals&) = delete;
    NotedStopSignals& operator=(const NotedStopSignals&) = delete;

    // The number of the first signal caught, 0 while none is; for a loop that looks at it
    // between its steps.
    static const volatile std::sig_atomic_t* caught();
};

// SIGTERM, SIGINT and SIGHUP end the program as closing its window does. The handler only
// writes a byte into a socket pair; the event loop reads it and calls `stop`, so nothing but
// that write runs inside the signal handler. One instance per program.
class StopSignals : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(std::function<void()> stop, QObject* parent = nullptr);
    ~StopSignals() override;

private:
    void onSignal();

    std::function<void()> stop_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace zarvo
