// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <vector>

#include "link/port_enumerator.h"

namespace zarvo {

// Which serial port to open, decided from the ports present and the names given on the
// command line. Pure: no port is touched.

// The list `COM` shows: the present ports and the named ones, sorted as texts without regard
// to case (so COM10 comes before COM2).
QStringList portListOf(const std::vector<PortEntry>& present, const QStringList& named);

// The port opened at start-up: the first named one; else `remembered` (the port of the last
// run) when it is present; else the last USB adapter (a port with a vendor identifier) of the
// sorted list, which is what the engineer plugged in; else the last entry; empty for none.
QString startPortOf(const std::vector<PortEntry>& present, const QStringList& named,
                    const QString& remembered = QString());

// The port to try again after `failed` went away. A named port or one still present is tried
// again as it is. One that is gone (or no port at all) gives way to the last USB adapter
// present, which may be the same adapter under a new name; without one it is waited for, since
// a built-in port would open but never reach the controller and so end the waiting.
QString portToReopen(const QString& failed, const std::vector<PortEntry>& present,
                     const QStringList& named);

}  // namespace zarvo
