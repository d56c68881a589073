// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>
#include <limits>

namespace zarvo {

// The local time of day of instants, as "09:26:53.589". The system's offset from UTC is looked
// up once for each minute of UTC that an instant falls in, not for each instant: time zones
// change their offsets only at whole minutes, and the lookup reads the zone's file anew each
// time, which was a good part of the cost of a new row in the monitor.
class LocalTimeText {
public:
    QString timeOfDay(qint64 msecsSinceEpoch);

private:
    qint64 minute_ = std::numeric_limits<qint64>::min();  // of UTC, the offset's
    qint64 offsetMs_ = 0;
};

}  // namespace zarvo
