// SPDX-License-Identifier: GPL-3.0-or-later
// The monitor's times of day, with the offset from UTC looked up once a minute, are the
// toolkit's own local times for every instant: across the changes of summer time, in zones a
// quarter or half an hour off the hour, and when the instants go back in time.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>
#include <ctime>
#include <ostream>
#include <vector>

#include "link/local_time_text.h"
#include "support/case_name.h"

namespace zarvo {
namespace {

struct Zone {
    const char* name;
    const char* tz;
    qint64 aroundMs;  // an instant near one of its changes of offset
};

void PrintTo(const Zone& zone, std::ostream* out) {
    *out << zone.name;
}

// TZ set for the test's time, and given back after it.
class ZoneSet {
public:
    explicit ZoneSet(const char* tz) : had_(qEnvironmentVariableIsSet("TZ")), old_(qgetenv("TZ")) {
        qputenv("TZ", tz);
        tzset();
    }
    ~ZoneSet() {
        if (had_) {
            qputenv("TZ", old_);
        } else {
            qunsetenv("TZ");
        }
        tzset();
    }

private:
    bool had_;
    QByteArray old_;
};

class LocalTimeTextTest : public ::testing::TestWithParam<Zone> {};

TEST_P(LocalTimeTextTest, IsTheToolkitsLocalTimeAtEveryInstant) {
    const ZoneSet zone(GetParam().tz);
    // Two hours either side of the change, at steps that fall on and off whole minutes, then
    // the same instants backwards.
    std::vector<qint64> instants;
    for (qint64 ms = GetParam().aroundMs - 7200000; ms <= GetParam().aroundMs + 7200000;
         ms += 59999)
        instants.push_back(ms);
    for (qint64 ms : {GetParam().aroundMs - 1, GetParam().aroundMs, GetParam().aroundMs + 1})
        instants.push_back(ms);
    const std::vector<qint64> forward = instants;
    instants.insert(instants.end(), forward.rbegin(), forward.rend());
    LocalTimeText times;
    for (qint64 ms : instants)
        ASSERT_EQ(times.timeOfDay(ms).toStdString(), QDateTime::fromMSecsSinceEpoch(ms)
                                                         .toString(QStringLiteral("HH:mm:ss.zzz"))
                                                         .toStdString())
            << ms;
}

constexpr qint64 msAt(int year, int month, int day, int hour, int minute) {
    // Days from 1970-01-01 to the date (proleptic Gregorian), then the time of day.
    const int y = year - (month <= 2);
    const int era = y / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const qint64 days = era * 146097LL + doe - 719468;
    return ((days * 24 + hour) * 60 + minute) * 60000LL;
}

INSTANTIATE_TEST_SUITE_P(
    Zones, LocalTimeTextTest,
    ::testing::Values(Zone{"utc", "UTC", msAt(2027, 1, 2, 0, 0)},
                      Zone{"berlin_spring", "Europe/Berlin", msAt(2027, 3, 28, 1, 0)},
                      Zone{"berlin_autumn", "Europe/Berlin", msAt(2027, 10, 31, 1, 0)},
                      Zone{"moscow", "Europe/Moscow", msAt(2027, 6, 1, 12, 0)},
                      Zone{"kathmandu", "Asia/Kathmandu", msAt(2027, 1, 1, 18, 15)},
                      Zone{"lord_howe_half_hour_change", "Australia/Lord_Howe",
                           msAt(2027, 4, 3, 15, 0)},
                      Zone{"before_1970", "Europe/Berlin", msAt(1969, 12, 31, 23, 59)}),
    test::CaseName());

}  // namespace
}  // namespace zarvo
