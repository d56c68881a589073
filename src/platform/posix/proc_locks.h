// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace zarvo::posix {

// The holder of an flock on the file with the inode `inode` of device `dev`, as /proc/locks
// names it (the process that took it, alive or not); 0 when none is listed. `locks` is the
// text of /proc/locks (given by tests).
qint64 flockHolder(const QString& locks, unsigned long long dev, unsigned long long inode);

}  // namespace zarvo::posix
