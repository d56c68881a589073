// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSerialPort>
#include <QString>

namespace zarvo {

// The one place where a port's failure gets its Russian words (the toolkit's and the
// system's own are English). Each is a phrase in lower case, to follow the port's name and a
// colon: "/dev/ttyUSB0: нет прав на порт ...".

// A failed call of the serial port, by the kind the toolkit reports.
QString portErrorText(QSerialPort::SerialPortError error);
// A failed open of the port's device, by the system's error number.
QString portOpenErrorText(int systemError);

}  // namespace zarvo
