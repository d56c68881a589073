#include "link/exchange_clock.h"

#include "link/exchange.h"

namespace zarvo {

ExchangeClock::ExchangeClock(Exchange& exchange, QObject* parent)
    : QObject(parent), exchange_(exchange) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(500);
    connect(&timer_, &QTimer::timeout, this, &ExchangeClock::onTimeout);
}

void ExchangeClock::start() {
    if (exchange_.SEND_TIM || exchange_.TIMEOUT) timer_.start();
}

void ExchangeClock::setInterval(int milliseconds) { timer_.setInterval(milliseconds); }

void ExchangeClock::sync() {
    if (!exchange_.SEND_TIM && !exchange_.TIMEOUT) timer_.stop();
}

void ExchangeClock::onTimeout() {
    exchange_.tick();
    sync();
}

}  // namespace zarvo
