#include "link/port_enumerator.h"

#include <QSerialPortInfo>

namespace zarvo {

std::optional<QStringList> SystemPortEnumerator::serialPorts() {
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) names << info.portName();
    return names;
}

}  // namespace zarvo
