// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/stop_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstdio>
#include <initializer_list>
#include <iterator>

namespace zarvo {

namespace {

// Turns signals into something ordinary code can act on: a flag set by the handler, a note of the
// first signal caught, or a byte sent through a socket pair to the Qt event loop. The handlers
// only store a sig_atomic_t or write that byte. Their state is at file scope because a handler is
// given nothing but the signal's number. Handlers belong to the whole process, so whichever part
// installs its own last receives SIGTERM, SIGINT and SIGHUP.
int signalFds[2] = {-1, -1};  // [0] written by the handler, [1] read by the event loop
constexpr int STOP_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};

void onStopSignal(int signal) {
    // write() may change errno, and the code interrupted here may be about to read its own.
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    // A full socket means a stop is already on its way.
    [[maybe_unused]] const ssize_t written = ::write(signalFds[0], &byte, 1);
    errno = saved;
}

volatile std::sig_atomic_t* stopFlag = nullptr;
volatile std::sig_atomic_t* userFlag = nullptr;

void onFlaggedSignal(int signal) {
    if (signal == SIGUSR1 || signal == SIGUSR2) {
        if (userFlag) *userFlag = signal == SIGUSR1 ? 1 : 0;
    } else if (stopFlag) {
        *stopFlag = 1;
    }
}

void handleWith(void (*handler)(int), std::initializer_list<int> numbers) {
    // The zeroed flags leave out SA_RESTART, so a blocked call such as poll() ends with EINTR and
    // its loop can look at the flag.
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (int signal : numbers) ::sigaction(signal, &action, nullptr);
}

volatile std::sig_atomic_t firstCaught = 0;
struct sigaction notedBefore[std::size(STOP_SIGNALS)]{};

void onNotedSignal(int signal) {
    if (firstCaught == 0) firstCaught = signal;
}

}  // namespace

void flagStopSignals(volatile std::sig_atomic_t& stop) {
    // Set before the handler is installed, so that a signal arriving at once finds its flag.
    stopFlag = &stop;
    handleWith(onFlaggedSignal, {SIGTERM, SIGINT, SIGHUP});
}

void flagUserSignals(volatile std::sig_atomic_t& flag) {
    userFlag = &flag;
    handleWith(onFlaggedSignal, {SIGUSR1, SIGUSR2});
}

void ignoreBrokenPipes() {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGPIPE, &action, nullptr);
    // Likewise a file size limit (ulimit -f): the journal's write then fails with EFBIG and
    // waits, instead of the signal ending the program.
    ::sigaction(SIGXFSZ, &action, nullptr);
}

NotedStopSignals::NotedStopSignals() {
    firstCaught = 0;
    struct sigaction action {};
    action.sa_handler = onNotedSignal;
    sigemptyset(&action.sa_mask);
    // Each earlier action is saved at its signal's index, where the destructor finds it. A second
    // object alive at the same time would save onNotedSignal over the real earlier handlers.
    for (std::size_t i = 0; i < std::size(STOP_SIGNALS); ++i)
        ::sigaction(STOP_SIGNALS[i], &action, &notedBefore[i]);
}

NotedStopSignals::~NotedStopSignals() {
    for (std::size_t i = 0; i < std::size(STOP_SIGNALS); ++i)
        ::sigaction(STOP_SIGNALS[i], &notedBefore[i], nullptr);
}

const volatile std::sig_atomic_t* NotedStopSignals::caught() {
    return &firstCaught;
}

StopSignals::StopSignals(std::function<void()> stop, QObject* parent)
    : QObject(parent), stop_(std::move(stop)) {
    // On failure no handler is installed, and the signals keep the action they had.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signalFds) != 0) {
        std::perror("zarvo: socketpair");
        return;
    }
    notifier_ = new QSocketNotifier(signalFds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &StopSignals::onSignal);
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : STOP_SIGNALS) ::sigaction(signal, &action, nullptr);
}

StopSignals::~StopSignals() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    // The default actions come back first, so that onStopSignal can't write to a closed
    // descriptor; the notifier goes before the socket it watches.
    for (int signal : STOP_SIGNALS) ::sigaction(signal, &action, nullptr);
    delete notifier_;
    for (int& fd : signalFds) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

void StopSignals::onSignal() {
    char bytes[16];
    // The socket doesn't block, so the loop ends once it is empty. Signals that piled up before
    // this point lead to a single stop_() call.
    while (::read(signalFds[1], bytes, sizeof bytes) > 0) {
    }
    stop_();
}

}  // namespace zarvo
