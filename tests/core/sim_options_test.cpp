// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator's command line, parsed without starting it.
#include <gtest/gtest.h>

#include "sim/sim_options.h"
#include "support/case_name.h"

namespace zarvo::sim {
namespace {

TEST(SimOptions, EveryOptionLandsInItsSetting) {
    SimOptions options;
    std::string text;
    const QStringList arguments{"--address",
                                "7",
                                "--baud=19200",
                                "--firmware",
                                "3.12",
                                "--modules",
                                "5",
                                "--image",
                                "a.dat",
                                "--seed",
                                "9",
                                "--live",
                                "--storm",
                                "/dev/pts/4",
                                "--delay-unit",
                                "10",
                                "--log",
                                "r.log",
                                "--drop-every",
                                "2",
                                "--corrupt-every",
                                "3",
                                "--garbage-every",
                                "4",
                                "--reject-write",
                                "30",
                                "--late",
                                "50",
                                "--split",
                                "3:20",
                                "--silent-after",
                                "12",
                                "--address",
                                "8"};
    ASSERT_EQ(parseOptions(arguments, options, text), SimCommand::Run) << text;
    EXPECT_EQ(options.device, "/dev/pts/4");
    EXPECT_EQ(options.model.address, 8);  // the last of two holds
    EXPECT_EQ(options.model.baud, 19200);
    EXPECT_EQ(options.model.firmware, 0x030C);
    EXPECT_TRUE(options.firmwareGiven);
    EXPECT_EQ(options.model.moduleCount, 5);
    EXPECT_TRUE(options.modulesGiven);
    EXPECT_EQ(options.imagePath, "a.dat");
    EXPECT_EQ(options.model.seed, 9u);
    EXPECT_TRUE(options.model.live);
    EXPECT_TRUE(options.model.storm);
    EXPECT_EQ(options.model.delayUnitMs, 10);
    EXPECT_EQ(options.logPath, "r.log");
    EXPECT_EQ(options.faults.dropEvery, 2);
    EXPECT_EQ(options.faults.corruptEvery, 3);
    EXPECT_EQ(options.faults.garbageEvery, 4);
    EXPECT_EQ(options.faults.rejectWrite, 30);
    EXPECT_EQ(options.faults.lateMs, 50);
    EXPECT_EQ(options.faults.splitBytes, 3);
    EXPECT_EQ(options.faults.splitGapMs, 20);
    EXPECT_EQ(options.faults.silentAfter, 12);
}

TEST(SimOptions, OnlyTheDeviceGivesTheDefaults) {
    SimOptions options;
    std::string text;
    ASSERT_EQ(parseOptions({"/dev/ttyS0"}, options, text), SimCommand::Run) << text;
    const SimOptions defaults;
    EXPECT_EQ(options.model.address, defaults.model.address);
    EXPECT_EQ(options.model.firmware, defaults.model.firmware);
    EXPECT_FALSE(options.firmwareGiven);
    EXPECT_FALSE(options.modulesGiven);
    EXPECT_EQ(options.faults.rejectWrite, -1);
}

struct Row {
    const char* name;
    QStringList arguments;
    SimCommand command;
    const char* textPart;
};

class SimCommandLine : public ::testing::TestWithParam<Row> {};

TEST_P(SimCommandLine, GivesTheCommandAndWhatToPrint) {
    SimOptions options;
    std::string text;
    EXPECT_EQ(parseOptions(GetParam().arguments, options, text), GetParam().command);
    EXPECT_NE(text.find(GetParam().textPart), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SimCommandLine,
    ::testing::Values(
        Row{"Help", {"--help"}, SimCommand::Help, "Использование: zarvo-sim"},
        Row{"ShortHelp", {"-h"}, SimCommand::Help, "--split Б:МС"},
        Row{"Version", {"--version"}, SimCommand::Version, "zarvo-sim 3.20\n"},
        Row{"ShortVersion", {"-v", "-h"}, SimCommand::Version, "zarvo-sim 3.20\n"},
        Row{"NoDevice", {"--live"}, SimCommand::Error, "устройство"},
        Row{"TwoDevices", {"a", "b"}, SimCommand::Error, "устройство"},
        Row{"UnknownOption", {"--speed", "9600", "a"}, SimCommand::Error, "«--speed»"},
        Row{"FaultBeforeHelp", {"--help", "--bogus"}, SimCommand::Error, "«--bogus»"},
        Row{"MissingValue", {"a", "--address"}, SimCommand::Error, "«--address»"},
        Row{"SwitchWithValue", {"a", "--live=1"}, SimCommand::Error, "«--live»"},
        Row{"AddressOutOfRange", {"a", "--address", "248"}, SimCommand::Error, "«248»"},
        Row{"NotANumber", {"a", "--late", "5ms"}, SimCommand::Error, "«5ms» для --late"},
        Row{"FirmwareWithoutDot", {"a", "--firmware", "305"}, SimCommand::Error, "--firmware"},
        Row{"SplitWithoutGap", {"a", "--split", "3"}, SimCommand::Error, "«3» для --split"},
        Row{"SplitOfNoBytes", {"a", "--split", "0:5"}, SimCommand::Error, "--split"}),
    test::CaseName());

}  // namespace
}  // namespace zarvo::sim
