// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/port_events.h"

#include "link/exchange.h"
#include "link/exchange_clock.h"
#include "link/serial_port.h"

namespace zarvo {

// Connects the clock's period start to reading the port, and the port's signals to the exchange.
// The lambdas hold references, so port and exchange must outlive the connections, which end when
// context, clock or port is destroyed.
void deliverPortEvents(SerialPort& port, Exchange& exchange, ExchangeClock& clock,
                       QObject* context) {
    port.setReadOnDemand(true);
    QObject::connect(&clock, &ExchangeClock::periodStarting, context,
                     [&port] { port.takeArrived(); });
    QObject::connect(&port, &SerialPort::received, context,
                     [&exchange](int count) { exchange.COMPORTRxChar(count); });
    QObject::connect(&port, &SerialPort::receiveFailed, context,
                     [&exchange] { exchange.receiveFailed(); });
}

}  // namespace zarvo
