// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/port_errors.h"

#include <cerrno>

#include "config/system_error.h"

namespace zarvo {

// Two separate mappings turn failure codes into phrases for the operator: one takes the serial
// port class's error kinds, the other the errno values of a failed open. They overlap in meaning
// but not in numbering, so a code must go to the function of its own kind.
QString portErrorText(QSerialPort::SerialPortError error) {
    switch (error) {
        case QSerialPort::NoError:
            // No error gives an empty string, so a caller can tell it from a failure by the text
            // alone.
            return {};
        case QSerialPort::DeviceNotFoundError:
            return QStringLiteral("нет такого порта");
        case QSerialPort::PermissionError:
            return QStringLiteral(
                "нет доступа к порту: он занят другой программой или у пользователя нет прав "
                "на него (группа dialout)");
        case QSerialPort::OpenError:
            return QStringLiteral("порт уже открыт");
        case QSerialPort::WriteError:
            return QStringLiteral("ошибка записи в порт");
        case QSerialPort::ReadError:
            return QStringLiteral("ошибка чтения из порта");
        case QSerialPort::ResourceError:
            return QStringLiteral("порт пропал: адаптер отключён или устройство недоступно");
        case QSerialPort::UnsupportedOperationError:
            return QStringLiteral("устройство не работает как последовательный порт");
        case QSerialPort::TimeoutError:
            return QStringLiteral("истекло время ожидания порта");
        case QSerialPort::NotOpenError:
            return QStringLiteral("порт не открыт");
        case QSerialPort::UnknownError:
            return QStringLiteral("неизвестная ошибка порта");
    }
    // Reached only by a value outside the listed enumerators. As the switch has no default, a
    // compiler can warn when an enumerator is left out.
    return QStringLiteral("неизвестная ошибка порта");
}

QString portOpenErrorText(int systemError) {
    switch (systemError) {
        case ENOENT:
            return QStringLiteral("нет такого порта");
        case EACCES:
        // Both refusals share one phrase, since either way the system denied permission.
        case EPERM:
            return QStringLiteral("нет прав на порт (пользователь не в группе dialout)");
        case ENXIO:
        case ENODEV:
            return QStringLiteral("устройство порта отсутствует: адаптер отключён?");
        case EBUSY:
            return QStringLiteral("порт занят другой программой");
        case EIO:
            return QStringLiteral("ошибка ввода-вывода устройства порта");
        case ENOTTY:
            return QStringLiteral("это не последовательный порт");
        default:
            // Numbers without a port-specific phrase, 0 included, go to the general system error
            // text.
            return systemErrorText(systemError);
    }
}

}  // namespace zarvo
