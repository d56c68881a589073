// SPDX-License-Identifier: GPL-3.0-or-later
// The stop signals noted while a command runs: the first one caught counts, a call they
// interrupt is not restarted, and the handlers from before come back at the end.
#include "platform/stop_signals.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <csignal>

namespace zarvo {
namespace {

volatile std::sig_atomic_t handledBefore = 0;

void handlerBefore(int signal) {
    handledBefore = signal;
}

constexpr int STOPS[] = {SIGINT, SIGTERM, SIGHUP};

TEST(NotedStopSignals, NoteTheFirstSignalAndGiveTheHandlersBackAtTheirEnd) {
    for (int signal : STOPS) std::signal(signal, handlerBefore);
    {
        const NotedStopSignals noted;
        EXPECT_EQ(*NotedStopSignals::caught(), 0);
        for (int signal : STOPS) {
            struct sigaction now {};
            ::sigaction(signal, nullptr, &now);
            EXPECT_EQ(now.sa_flags & SA_RESTART, 0) << "a wait on the terminal must end";
        }
        std::raise(SIGTERM);
        EXPECT_EQ(*NotedStopSignals::caught(), SIGTERM);
        std::raise(SIGINT);
        std::raise(SIGHUP);
        EXPECT_EQ(*NotedStopSignals::caught(), SIGTERM) << "the first signal decides";
        EXPECT_EQ(handledBefore, 0);
    }
    for (int signal : STOPS) {
        handledBefore = 0;
        std::raise(signal);
        EXPECT_EQ(handledBefore, signal) << "the handler from before is back";
    }
    {
        const NotedStopSignals again;
        EXPECT_EQ(*NotedStopSignals::caught(), 0) << "each command starts with none caught";
    }
    for (int signal : STOPS) std::signal(signal, SIG_DFL);
}

}  // namespace
}  // namespace zarvo
