#pragma once

#include <QObject>
#include <QTimer>

namespace zarvo {

class Exchange;

// Drives the exchange with one precise periodic timer: each period first evaluates the
// request in flight and then sends the next, so a reply is always evaluated one interval
// after its request and before the next request goes out.
class ExchangeClock : public QObject {
    Q_OBJECT
public:
    explicit ExchangeClock(Exchange& exchange, QObject* parent = nullptr);

    void start();
    // The common interval of sending and evaluation; a running clock counts it from now.
    void setInterval(int milliseconds);
    int interval() const { return timer_.interval(); }
    bool isActive() const { return timer_.isActive(); }
    // Call after a handler outside the clock changed the exchange (a receive error): keeps
    // the clock running while an evaluation is still due.
    void sync();

private:
    void onTimeout();

    Exchange& exchange_;
    QTimer timer_;
};

}  // namespace zarvo
