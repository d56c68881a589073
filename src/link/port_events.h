#pragma once

class QObject;

namespace zarvo {

class Exchange;
class SerialPort;

// The serial port's receive events handed to the exchange, for as long as `context` lives:
// arrived bytes are read at once, a failure outside a read stops the exchange.
void deliverPortEvents(SerialPort& port, Exchange& exchange, QObject* context);

}  // namespace zarvo
