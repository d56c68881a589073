// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/local_time_text.h"

#include <QDateTime>

namespace zarvo {

namespace {

// Turns an instant into text by shifting it with a cached UTC offset and splitting the rest of the
// day into digits by plain arithmetic. Calls within the same UTC minute share the offset kept in
// the object.
constexpr qint64 MINUTE_MS = 60 * 1000;
constexpr qint64 DAY_MS = 24 * 60 * MINUTE_MS;

// Rounded down, also for instants before 1970.
qint64 floorDiv(qint64 a, qint64 b) {
    // Plain division gives 0 for -1 / 60000; the negative remainder subtracts one, giving -1.
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

}  // namespace

QString LocalTimeText::timeOfDay(qint64 msecsSinceEpoch) {
    const qint64 minute = floorDiv(msecsSinceEpoch, MINUTE_MS);
    if (minute != minute_) {
        minute_ = minute;
        offsetMs_ = QDateTime::fromMSecsSinceEpoch(minute * MINUTE_MS).offsetFromUtc() * 1000LL;
    }
    const qint64 local = msecsSinceEpoch + offsetMs_;
    // Flooring keeps this within 0 to 86399999, so a local value of -1 becomes 23:59:59.999.
    const qint64 ofDay = local - floorDiv(local, DAY_MS) * DAY_MS;
    const int ms = static_cast<int>(ofDay % 1000);
    const int seconds = static_cast<int>(ofDay / 1000);
    const char text[] = {
        char('0' + seconds / 36000),   char('0' + seconds / 3600 % 10), ':',
        char('0' + seconds / 600 % 6), char('0' + seconds / 60 % 10),   ':',
        char('0' + seconds % 60 / 10), char('0' + seconds % 10),        '.',
        char('0' + ms / 100),          char('0' + ms / 10 % 10),        char('0' + ms % 10)};
    return QString::fromLatin1(text, sizeof text);
}

}  // namespace zarvo
