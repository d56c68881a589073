// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace zarvo {

// A serial port present on the computer: a name the port accepts when opening, and whether it
// reports a vendor identifier (a USB adapter does, a built-in port does not).
struct PortEntry {
    QString name;
    bool hasVendorId = false;
};

// The serial ports present on the computer.
class PortEnumerator {
public:
    virtual ~PortEnumerator() = default;
    // The ports in the system's order, or nothing when the system's list cannot be read.
    virtual std::optional<std::vector<PortEntry>> serialPorts() = 0;
};

// Qt's enumeration: on Windows the values under HARDWARE\DEVICEMAP\SERIALCOMM, elsewhere the
// system's serial devices.
class SystemPortEnumerator : public PortEnumerator {
public:
    std::optional<std::vector<PortEntry>> serialPorts() override;
};

}  // namespace zarvo
