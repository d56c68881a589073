// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/port_enumerator.h"

#include <QSerialPortInfo>

namespace zarvo {

// Copies Qt's list in its order; with no ports the result is an empty vector, not an empty
// optional.
std::optional<std::vector<PortEntry>> SystemPortEnumerator::serialPorts() {
    std::vector<PortEntry> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports.push_back({info.portName(), info.hasVendorIdentifier()});
    return ports;
}

}  // namespace zarvo
