// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <csignal>

#include "platform/stop_signals.h"

namespace zarvo::ctl {

// SIGINT, SIGTERM and SIGHUP while a command runs: each only notes the signal, so that the
// command finishes the request in flight, says what it left undone and exits with
// exitCode(). A question on the terminal ends too. One at a time; the previous handlers come
// back with the object's end.
class StopSignals {
public:
    bool raised() const { return signal() != 0; }
    // The first signal caught, 0 for none.
    int signal() const { return *flag(); }
    // As shells give a command a signal ended: 128 + the signal (130 for SIGINT).
    int exitCode() const { return 128 + signal(); }
    // For ModbusLine::setStopFlag.
    static const volatile std::sig_atomic_t* flag() { return NotedStopSignals::caught(); }

private:
    NotedStopSignals noted_;
};

}  // namespace zarvo::ctl
