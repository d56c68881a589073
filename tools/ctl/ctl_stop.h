// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <csignal>

namespace zarvo::ctl {

// SIGINT, SIGTERM and SIGHUP while a command runs: each only notes the signal, so that the
// command finishes the request in flight, says what it left undone and exits with
// exitCode(). Without SA_RESTART, so that a question on the terminal ends too. One at a time;
// the previous handlers come back with the object's end.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    bool raised() const { return signal() != 0; }
    // The first signal caught, 0 for none.
    int signal() const;
    // As shells give a command a signal ended: 128 + the signal (130 for SIGINT).
    int exitCode() const { return 128 + signal(); }
    // For ModbusLine::setStopFlag.
    static const volatile std::sig_atomic_t* flag();

private:
    struct sigaction previous_[3]{};
};

}  // namespace zarvo::ctl
