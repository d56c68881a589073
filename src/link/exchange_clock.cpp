// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/exchange_clock.h"

#include "link/exchange.h"

namespace zarvo {

// Turns a precise timer into exchange ticks, 500 ms apart until setInterval changes it, and runs
// the timer only after start() and while the exchange reports that it is running.
ExchangeClock::ExchangeClock(Exchange& exchange, QObject* parent)
    : QObject(parent), exchange_(exchange) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(500);
    connect(&timer_, &QTimer::timeout, this, [this] {
        emit periodStarting();
        exchange_.tick();
    });
    connect(&exchange_, &Exchange::runningChanged, this, &ExchangeClock::follow);
}

void ExchangeClock::start() {
    started_ = true;
    follow(exchange_.isRunning());
}

void ExchangeClock::setInterval(int milliseconds) {
    timer_.setInterval(milliseconds);
}

void ExchangeClock::follow(bool running) {
    if (!started_) return;
    if (!running) {
        timer_.stop();
    } else if (!timer_.isActive()) {
        // Reached only when idle, since starting an active QTimer again would restart its current
        // interval.
        timer_.start();
    }
}

}  // namespace zarvo
