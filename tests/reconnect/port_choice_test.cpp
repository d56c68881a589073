// SPDX-License-Identifier: GPL-3.0-or-later
// Which port is opened at start-up and which is tried again after a failure, from fake lists
// of ports: built-in ones without a vendor identifier, USB adapters with one.
#include "link/port_choice.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

namespace zarvo {
namespace {

// "ttyUSB0*" is an adapter, "ttyUSB0" a port without a vendor identifier.
std::vector<PortEntry> portsOf(const QStringList& names) {
    std::vector<PortEntry> ports;
    for (QString name : names) {
        const bool adapter = name.endsWith('*');
        if (adapter) name.chop(1);
        ports.push_back({name, adapter});
    }
    return ports;
}

struct StartRow {
    const char* name;
    QStringList present;
    QStringList named;
    QString opened;
    QString remembered = {};  // the port of the last run
};

void PrintTo(const StartRow& row, std::ostream* os) {
    *os << row.name;
}

class StartPort : public ::testing::TestWithParam<StartRow> {};

TEST_P(StartPort, IsTheNamedOneElseTheLastAdapterElseTheLastEntry) {
    EXPECT_EQ(startPortOf(portsOf(GetParam().present), GetParam().named, GetParam().remembered),
              GetParam().opened);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, StartPort,
    ::testing::Values(
        StartRow{
            "LaptopWithAnAdapter", {"ttyS0", "ttyS1", "ttyS2", "ttyS3", "ttyACM0*"}, {}, "ttyACM0"},
        StartRow{"AdapterListedFirst", {"ttyUSB0*", "ttyS1", "ttyS0"}, {}, "ttyUSB0"},
        StartRow{"TwoAdaptersTheLastSorted", {"ttyUSB1*", "ttyS0", "ttyUSB0*"}, {}, "ttyUSB1"},
        StartRow{"AdaptersSortedAsTexts", {"COM10*", "COM9*", "COM1"}, {}, "COM9"},
        StartRow{"AdaptersSortedWithoutCase", {"ttyacm0*", "ttyACM1*", "ttyS0"}, {}, "ttyACM1"},
        StartRow{"OnlyBuiltInPorts", {"ttyS1", "ttyS0", "ttyS10"}, {}, "ttyS10"},
        StartRow{"OnlyAdapters", {"ttyUSB0*", "ttyACM0*"}, {}, "ttyUSB0"},
        StartRow{"NoPortAtAll", {}, {}, ""},
        StartRow{
            "NamedOnTheCommandLine", {"ttyS0", "ttyUSB0*"}, {"/dev/pts/7", "ttyS9"}, "/dev/pts/7"},
        // The last run's port comes before the choice of an adapter, the command line before it.
        StartRow{"RememberedBuiltInPort", {"ttyS0", "ttyUSB0*"}, {}, "ttyS0", "ttyS0"},
        StartRow{"RememberedAdapter", {"ttyUSB0*", "ttyUSB1*"}, {}, "ttyUSB0", "ttyUSB0"},
        StartRow{"RememberedPortGone", {"ttyS0", "ttyUSB1*"}, {}, "ttyUSB1", "ttyUSB0"},
        StartRow{"RememberedButNamed", {"ttyS0", "ttyUSB0*"}, {"ttyS9"}, "ttyS9", "ttyS0"}),
    test::CaseName());

struct ReopenRow {
    const char* name;
    QString failed;
    QStringList present;
    QStringList named;
    QString tried;
};

void PrintTo(const ReopenRow& row, std::ostream* os) {
    *os << row.name;
}

class ReopenedPort : public ::testing::TestWithParam<ReopenRow> {};

TEST_P(ReopenedPort, IsTheSameUnlessItIsGoneAndAnAdapterIsPresent) {
    const ReopenRow& row = GetParam();
    EXPECT_EQ(portToReopen(row.failed, portsOf(row.present), row.named), row.tried);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ReopenedPort,
    ::testing::Values(
        // Busy or not permitted: it is still listed.
        ReopenRow{"StillListed", "ttyUSB0", {"ttyS0", "ttyUSB0*", "ttyUSB1*"}, {}, "ttyUSB0"},
        ReopenRow{"GoneAndBackUnderAnotherName", "ttyUSB0", {"ttyS0", "ttyUSB1*"}, {}, "ttyUSB1"},
        // A built-in port would open and end the waiting for the adapter.
        ReopenRow{"GoneWithOnlyBuiltInPortsLeft", "ttyUSB0", {"ttyS0", "ttyS3"}, {}, "ttyUSB0"},
        ReopenRow{"GoneWithNothingLeft", "ttyUSB0", {}, {}, "ttyUSB0"},
        // Not on the system's list (a pseudo-terminal, a name under /dev/serial/by-id).
        ReopenRow{
            "NamedOnTheCommandLine", "/dev/pts/7", {"ttyUSB1*"}, {"/dev/pts/7"}, "/dev/pts/7"},
        ReopenRow{"NoPortAtStartThenAnAdapter", "", {"ttyS0", "ttyACM0*"}, {}, "ttyACM0"},
        ReopenRow{"NoPortAtStartAndStillNone", "", {"ttyS0"}, {}, ""}),
    test::CaseName());

TEST(PortListOf, JoinsTheNamedPortsAndSortsAsTextsWithoutCase) {
    EXPECT_EQ(portListOf(portsOf({"COM3", "com2*", "COM10"}), {"COM2x", "COM3"}),
              (QStringList{"COM10", "com2", "COM2x", "COM3"}));
}

}  // namespace
}  // namespace zarvo
