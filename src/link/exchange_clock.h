// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QTimer>

namespace zarvo {

class Exchange;

// Drives the exchange with one precise periodic timer: each period first evaluates the
// request in flight and then sends the next, so a reply is always evaluated one interval
// after its request and before the next request goes out. Once started, the clock follows
// the exchange by itself: it stops when nothing more is to come, and runs again, with its
// first period one interval later, when the exchange is restarted.
class ExchangeClock : public QObject {
    Q_OBJECT
public:
    explicit ExchangeClock(Exchange& exchange, QObject* parent = nullptr);

    void start();
    // The common interval of sending and evaluation; a running clock counts it from now.
    void setInterval(int milliseconds);
    int interval() const { return timer_.interval(); }
    bool isActive() const { return timer_.isActive(); }

signals:
    // A period begins; the exchange's tick follows at once.
    void periodStarting();

private:
    void follow(bool running);

    Exchange& exchange_;
    QTimer timer_;
    bool started_ = false;
};

}  // namespace zarvo
