// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator's start-source model, driven with a virtual clock: which modules a start
// source starts and a blocking module holds off, the outputs after their switch-on and
// switch-off delays, the drives' feedback, and the fault switches of an output that fails and a
// drive that misses its feedback.
#include <gtest/gtest.h>

#include <array>

#include "sim/controller_model.h"
#include "sim/sim_options.h"
#include "support/case_name.h"

namespace zarvo::sim {
namespace {

constexpr int UNIT_MS = 100;
constexpr int USED = 3;  // modules 0..2 are used, one drive each, monitoring off

ModelSettings sourceSettings() {
    ModelSettings settings;
    settings.delayUnitMs = UNIT_MS;
    settings.moduleCount = USED;
    settings.startSources = true;
    return settings;
}

// Module k: one drive, monitoring as asked, output 1 on after 10 + k units and off after 5;
// its masks as given.
void configure(ControllerModel& model, int k, std::uint16_t sources, std::uint16_t blockers,
               bool monitored = false) {
    Image& image = model.image();
    image[lowByteOf(CONFIG_REG(k))] =
        static_cast<std::uint8_t>(4 | (monitored ? 0 : MONITORING_OFF_BIT));  // a fan
    setRegisterValue(image, DELAY_ON(k, 0), static_cast<std::uint16_t>(10 + k));
    setRegisterValue(image, DELAY_OFF(k, 0), 5);
    setRegisterValue(image, START_MASK_REG(k), sources);
    setRegisterValue(image, BLOCK_MASK_REG(k), blockers);
    setRegisterValue(image, OUTPUT_REG(k), 0);
    setRegisterValue(image, INPUT_REG(k), 0);
}

void setInput(ControllerModel& model, int k, std::uint16_t bit, bool on, std::int64_t nowMs) {
    std::uint16_t v = registerValue(model.image(), INPUT_REG(k));
    setRegisterValue(model.image(), INPUT_REG(k), on ? v | bit : v & ~bit);
    model.advance(nowMs);
}

bool output1(const ControllerModel& model, int k) {
    return model.read(OUTPUT_REG(k)) & OUTPUT_BIT(0);
}

enum class Start { RunCommand, StartInput, StartUInput, OwnInput5Of1, Input5Of2, RunButStopInput };

struct SourceCase {
    const char* name;
    std::array<std::uint16_t, USED> sources;
    std::array<std::uint16_t, USED> blockers;
    Start start;
    std::array<bool, USED> on;
};

void PrintTo(const SourceCase& c, std::ostream* os) {
    *os << c.name;
}

class StartSources : public ::testing::TestWithParam<SourceCase> {};

TEST_P(StartSources, StartTheModulesThatNameThemUnlessBlocked) {
    const SourceCase& c = GetParam();
    ControllerModel model(sourceSettings());
    for (int k = 0; k < USED; ++k) configure(model, k, c.sources[k], c.blockers[k]);
    model.advance(0);
    switch (c.start) {
        case Start::RunCommand:
            model.write(RUN_CMD_REG, CMD_ON, 0);
            break;
        case Start::StartInput:
            setInput(model, 0, COMMAND_SIGNAL_BIT(0), true, 0);
            break;
        case Start::StartUInput:
            setInput(model, 0, U_INPUT_BIT(0), true, 0);
            break;
        case Start::OwnInput5Of1:
            setInput(model, 1, INPUT_BIT(4), true, 0);
            break;
        case Start::Input5Of2:
            setInput(model, 2, INPUT_BIT(4), true, 0);
            break;
        case Start::RunButStopInput:
            setInput(model, 0, COMMAND_SIGNAL_BIT(1), true, 0);
            model.write(RUN_CMD_REG, CMD_ON, 0);
            break;
    }
    for (int k = 0; k < USED; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(model.started()[static_cast<std::size_t>(k)], c.on[k]);
        const std::int64_t due = (10 + k) * UNIT_MS;
        model.advance(due - 1);
        EXPECT_FALSE(output1(model, k)) << "not before its switch-on delay";
        model.advance(due);
        EXPECT_EQ(output1(model, k), c.on[k]);
    }
    const bool any = c.on[0] || c.on[1] || c.on[2];
    EXPECT_EQ((model.read(OUTPUT_REG(0)) & RELAY_BIT(0)) != 0, any) << "relay «Пуск»";
}

constexpr std::uint16_t CMD = START_MASK_COMMAND_BIT;
INSTANTIATE_TEST_SUITE_P(
    SimModel, StartSources,
    ::testing::Values(
        SourceCase{"runCommandStartsOnlyModulesNamingTheCommandInput",
                   {CMD, 0, CMD},
                   {0, 0, 0},
                   Start::RunCommand,
                   {true, false, true}},
        SourceCase{
            "startSkInput", {CMD, 0, CMD}, {0, 0, 0}, Start::StartInput, {true, false, true}},
        SourceCase{"startUInput", {0, CMD, 0}, {0, 0, 0}, Start::StartUInput, {false, true, false}},
        SourceCase{"chainOfModules",
                   {CMD, 0x0001, 0x0002},
                   {0, 0, 0},
                   Start::RunCommand,
                   {true, true, true}},
        SourceCase{"blockedByAStartedModule",
                   {CMD, CMD, CMD},
                   {0, 0, 0x0001},
                   Start::RunCommand,
                   {true, true, false}},
        SourceCase{"blockerNotStartedBlocksNothing",
                   {0, CMD, CMD},
                   {0, 0, 0x0001},
                   Start::RunCommand,
                   {false, true, true}},
        SourceCase{
            "ownInput5", {0, 0x0002, 0x0002}, {0, 0, 0}, Start::OwnInput5Of1, {false, true, true}},
        SourceCase{"anotherModulesInput5IsNoSource",
                   {0, 0x0004, 0},
                   {0, 0, 0},
                   Start::Input5Of2,
                   {false, false, false}},
        SourceCase{"stopInputHoldsTheCommandOff",
                   {CMD, CMD, CMD},
                   {0, 0, 0},
                   Start::RunButStopInput,
                   {false, false, false}}),
    test::CaseName());

TEST(SimModelStartSources, StopSwitchesOffAfterTheSwitchOffDelays) {
    ControllerModel model(sourceSettings());
    configure(model, 1, CMD, 0);
    Image& image = model.image();
    image[lowByteOf(CONFIG_REG(1))] |= TWO_DRIVES_BIT;
    setRegisterValue(image, DELAY_ON(1, 1), 20);
    setRegisterValue(image, DELAY_OFF(1, 1), 8);
    setInput(model, 0, COMMAND_SIGNAL_BIT(0), true, 0);
    model.advance(20 * UNIT_MS);
    ASSERT_EQ(model.read(OUTPUT_REG(1)) & 0x03, 0x03);
    setInput(model, 0, COMMAND_SIGNAL_BIT(0), false, 5000);
    EXPECT_FALSE(model.started()[1]);
    model.advance(5000 + 5 * UNIT_MS - 1);
    EXPECT_EQ(model.read(OUTPUT_REG(1)) & 0x03, 0x03);
    model.advance(5000 + 5 * UNIT_MS);
    EXPECT_EQ(model.read(OUTPUT_REG(1)) & 0x03, 0x02) << "output 1 off after its delay";
    model.advance(5000 + 8 * UNIT_MS);
    EXPECT_EQ(model.read(OUTPUT_REG(1)) & 0x03, 0x00);
    // A start and a stop before the delay ends leave the output off.
    model.write(RUN_CMD_REG, CMD_ON, 9000);
    model.write(RUN_CMD_REG, CMD_OFF, 9100);
    model.advance(20000);
    EXPECT_EQ(model.read(OUTPUT_REG(1)) & 0x03, 0x00);
}

// Without the option the run command still switches every used module, whatever its masks.
TEST(SimModelStartSources, OffByDefault) {
    ModelSettings settings = sourceSettings();
    settings.startSources = false;
    ControllerModel model(settings);
    for (int k = 0; k < USED; ++k) configure(model, k, 0, 0x0007);
    model.write(RUN_CMD_REG, CMD_ON, 0);
    setInput(model, 1, INPUT_BIT(4), true, 0);
    model.advance(10000);
    for (int k = 0; k < USED; ++k) EXPECT_TRUE(output1(model, k)) << k;
}

TEST(SimModelStartSources, MonitoredDriveAnswersWithItsFeedbackInput) {
    ControllerModel model(sourceSettings());
    configure(model, 1, CMD, 0, true);
    model.write(RUN_CMD_REG, CMD_ON, 0);
    model.advance(11 * UNIT_MS);
    EXPECT_TRUE(output1(model, 1));
    EXPECT_TRUE(model.read(INPUT_REG(1)) & INPUT_BIT(0)) << "input 1 follows output 1";
    model.advance(30 * UNIT_MS);
    EXPECT_EQ(model.read(FAULT_REG(1)), 0);
    model.write(RUN_CMD_REG, CMD_OFF, 40 * UNIT_MS);
    model.advance(45 * UNIT_MS);
    EXPECT_FALSE(model.read(INPUT_REG(1)) & INPUT_BIT(0));
}

struct FaultCase {
    const char* name;
    bool failed;  // --fail-output 1:1
    bool missed;  // --miss-feedback 1:1
    bool monitored;
    bool outputOn;
    bool feedback;
    std::int64_t faultAtMs;  // 0: no fault
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class FaultSwitches : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultSwitches, MakeTheOutputFailOrTheDriveMissItsFeedback) {
    const FaultCase& c = GetParam();
    ModelSettings settings = sourceSettings();
    if (c.failed) settings.failedOutputs = {{1, 0}};
    if (c.missed) settings.missedFeedback = {{1, 0}};
    ControllerModel model(settings);
    configure(model, 1, CMD, 0, c.monitored);
    model.write(RUN_CMD_REG, CMD_ON, 0);
    const std::int64_t due = 11 * UNIT_MS;
    model.advance(due);
    EXPECT_EQ(output1(model, 1), c.outputOn);
    EXPECT_EQ((model.read(INPUT_REG(1)) & INPUT_BIT(0)) != 0, c.feedback);
    if (c.faultAtMs > 0) {
        if (c.faultAtMs > due) {
            model.advance(c.faultAtMs - 1);
            EXPECT_EQ(model.read(FAULT_REG(1)) & OUTPUT_FAULT_BIT(0), 0) << "not before its time";
        }
        model.advance(c.faultAtMs);
        EXPECT_EQ(model.read(FAULT_REG(1)) & OUTPUT_FAULT_BIT(0), OUTPUT_FAULT_BIT(0));
    }
    model.advance(60 * UNIT_MS);
    EXPECT_EQ((model.read(FAULT_REG(1)) & OUTPUT_FAULT_BIT(0)) != 0, c.faultAtMs > 0);
    // The stop clears what the start raised.
    model.write(RUN_CMD_REG, CMD_OFF, 100 * UNIT_MS);
    model.advance(200 * UNIT_MS);
    EXPECT_EQ(model.read(FAULT_REG(1)), 0);
    EXPECT_FALSE(output1(model, 1));
}

INSTANTIATE_TEST_SUITE_P(
    SimModel, FaultSwitches,
    ::testing::Values(FaultCase{"none", false, false, true, true, true, 0},
                      FaultCase{"failedOutput", true, false, true, false, false, 11 * UNIT_MS},
                      FaultCase{"failedOutputUnmonitored", true, false, false, false, false,
                                11 * UNIT_MS},
                      FaultCase{"missedFeedback", false, true, true, true, false,
                                (11 + FEEDBACK_TIMEOUT_UNITS) * UNIT_MS},
                      FaultCase{"missedFeedbackUnmonitored", false, true, false, true, false, 0}),
    test::CaseName());

TEST(SimModelStartSources, CommandLineSetsTheModelAndItsFaultSwitches) {
    SimOptions options;
    std::string text;
    ASSERT_EQ(parseOptions({"--start-sources", "--fail-output", "1:2", "--miss-feedback", "0:1",
                            "--miss-feedback", "9:2", "/dev/null"},
                           options, text),
              SimCommand::Run)
        << text;
    EXPECT_TRUE(options.model.startSources);
    EXPECT_EQ(options.model.failedOutputs, (std::set<OutputId>{{1, 1}}));
    EXPECT_EQ(options.model.missedFeedback, (std::set<OutputId>{{0, 0}, {9, 1}}));
    for (const QStringList& bad : {QStringList{"--fail-output", "1:1", "/dev/null"},
                                   QStringList{"--start-sources", "--fail-output", "10:1", "x"},
                                   QStringList{"--start-sources", "--miss-feedback", "1:3", "x"},
                                   QStringList{"--start-sources", "--miss-feedback", "1", "x"}}) {
        SimOptions o;
        EXPECT_EQ(parseOptions(bad, o, text), SimCommand::Error) << bad.join(' ').toStdString();
        EXPECT_FALSE(text.empty());
    }
}

}  // namespace
}  // namespace zarvo::sim
