#include "link/port_events.h"

#include "link/exchange.h"
#include "link/serial_port.h"

namespace zarvo {

void deliverPortEvents(SerialPort& port, Exchange& exchange, QObject* context) {
    QObject::connect(&port, &SerialPort::received, context,
                     [&exchange](int count) { exchange.COMPORTRxChar(count); });
    QObject::connect(&port, &SerialPort::receiveFailed, context,
                     [&exchange] { exchange.receiveFailed(); });
}

}  // namespace zarvo
