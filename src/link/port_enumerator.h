#pragma once

#include <QStringList>
#include <optional>

namespace zarvo {

// The serial ports present on the computer, by names the port accepts when opening.
class PortEnumerator {
public:
    virtual ~PortEnumerator() = default;
    // The names in the system's order, or nothing when the system's list cannot be read.
    virtual std::optional<QStringList> serialPorts() = 0;
};

// Qt's enumeration: on Windows the values under HARDWARE\DEVICEMAP\SERIALCOMM, elsewhere the
// system's serial devices.
class SystemPortEnumerator : public PortEnumerator {
public:
    std::optional<QStringList> serialPorts() override;
};

}  // namespace zarvo
