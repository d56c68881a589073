// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QObject;

namespace zarvo {

class Exchange;
class ExchangeClock;
class SerialPort;

// The serial port's receive events handed to the exchange, for as long as `context` lives.
// The port takes its bytes on demand: at the start of every period of `clock`, right before
// the exchange evaluates the reply and sends the next request, everything that has arrived
// is read at once. The exchange gets the same bytes in the same order as if each piece had
// been read on its arrival, with one wake-up per period instead of one per piece. A failure
// found then, or one the port reports by itself, stops the exchange.
void deliverPortEvents(SerialPort& port, Exchange& exchange, ExchangeClock& clock,
                       QObject* context);

}  // namespace zarvo
