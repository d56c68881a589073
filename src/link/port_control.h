// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "link/port.h"

namespace zarvo {

// What the port session does with the serial port besides the exchange's reads and writes:
// choose it, set its speed, open and close it. The name and the speed take effect at the next
// open.
class PortControl {
public:
    virtual ~PortControl() = default;
    virtual void setPortName(const QString& name) = 0;
    virtual QString portName() const = 0;
    // False when the port refuses the speed.
    virtual bool setBaudRate(int baud) = 0;
    virtual int baudRate() const = 0;
    // Opens the named port with the current settings; false when it cannot be opened.
    virtual bool open() = 0;
    // Releases the port; nothing happens when it is not open.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Why the last open failed, as far as the port knows; empty when unknown.
    virtual PortFailure lastFailure() const { return {}; }
};

}  // namespace zarvo
