// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctl/ctl_stop.h"

namespace zarvo::ctl {

namespace {

// The index ties each signal to its saved handler in previous_, so both loops and that array must
// grow along with this list.
constexpr int SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t caught = 0;

void onSignal(int number) {
    // A SIGTERM arriving after SIGINT changes nothing, so the exit code stays 130.
    if (caught == 0) caught = number;
}

}  // namespace

StopSignals::StopSignals() {
    caught = 0;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 3; ++i) sigaction(SIGNALS[i], &action, &previous_[i]);
}

StopSignals::~StopSignals() {
    for (int i = 0; i < 3; ++i) sigaction(SIGNALS[i], &previous_[i], nullptr);
}

int StopSignals::signal() const {
    return caught;
}

const volatile std::sig_atomic_t* StopSignals::flag() {
    return &caught;
}

}  // namespace zarvo::ctl
