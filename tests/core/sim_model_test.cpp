// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated controller's register model, driven directly with a virtual clock.
#include <gtest/gtest.h>

#include <set>

#include "sim/controller_model.h"

#include "support/case_name.h"

namespace zarvo::sim {
namespace {

constexpr std::uint8_t TYPE_CODES[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  11, 12, 21,
                                       22, 30, 31, 36, 37, 38, 39, 52, 53, 54, 55};

ModelSettings quickSettings() {
    ModelSettings settings;
    settings.delayUnitMs = 100;
    return settings;
}

TEST(SimModelWrites, RefusesExactlyTheControllersOwnRegisters) {
    ControllerModel model(quickSettings());
    for (int reg = 0; reg < 128; ++reg) {
        const bool accepted = reg < 116 && isWritable(reg);
        const auto result = model.write(reg, 0x0007, 0);
        EXPECT_EQ(result == ControllerModel::WriteResult::Done, accepted) << "register " << reg;
        if (accepted && reg != SERVICE_CMD_REG) {
            EXPECT_EQ(model.read(reg), 0x0007) << reg;
        }
    }
}

TEST(SimModelWrites, RefusedWriteChangesNothing) {
    ControllerModel model(quickSettings());
    const Image before = model.image();
    for (int reg : {1, 2, 9, 74, 85, 116, 127}) model.write(reg, 0xFFFF, 0);
    EXPECT_EQ(model.image(), before);
}

// --reject-write: the named registers fail as a faulty device's would, and nothing changes.
TEST(SimModelWrites, RegistersRefusedByNameFailAsTheDeviceAndChangeNothing) {
    ControllerModel model(quickSettings());
    model.refuseWrites({DELAY_ON_1(2), RUN_CMD_REG});
    const Image before = model.image();
    EXPECT_EQ(model.write(DELAY_ON_1(2), 15, 0), ControllerModel::WriteResult::DeviceFailure);
    EXPECT_EQ(model.write(RUN_CMD_REG, CMD_ON, 0), ControllerModel::WriteResult::DeviceFailure);
    model.advance(100000);
    EXPECT_EQ(model.image(), before) << "no write stored, no command started";
    EXPECT_EQ(model.write(DELAY_OFF_1(2), 15, 0), ControllerModel::WriteResult::Done);
}

// A model that stays passive stores the commands as written and carries none of them out.
TEST(SimModelWrites, PassiveModelStoresCommandsWithoutCarryingThemOut) {
    ModelSettings settings = quickSettings();
    settings.carriesOutCommands = false;
    ControllerModel model(settings);
    ASSERT_EQ(model.write(DELAY_ON_1(2), 77, 0), ControllerModel::WriteResult::Done);
    Image expected = model.image();
    ASSERT_EQ(model.write(RUN_CMD_REG, CMD_ON, 0), ControllerModel::WriteResult::Done);
    ASSERT_EQ(model.write(SERVICE_CMD_REG, CMD_OFF, 0), ControllerModel::WriteResult::Done);
    model.advance(100000);
    setRegisterValue(expected, RUN_CMD_REG, CMD_ON);
    setRegisterValue(expected, SERVICE_CMD_REG, CMD_OFF);
    EXPECT_EQ(model.image(), expected) << "no output switched, no restore, the command held";
}

// Settings the window can show and collect back unchanged, so that polling such a controller
// writes nothing: every field within the values its control offers.
void expectShowable(const Image& image, int moduleCount) {
    const std::set<std::uint8_t> types(std::begin(TYPE_CODES), std::end(TYPE_CODES));
    for (int k = 0; k < MODULE_COUNT; ++k) {
        const std::uint8_t config = image[highByteOf(CONFIG_REG(k))];
        const std::uint8_t type = image[lowByteOf(CONFIG_REG(k))] & 0x3F;
        EXPECT_NE(config & 0x03, 3) << "contact mode of module " << k;
        if (k == 0) {
            EXPECT_NE(config >> 6, 3) << "command-signal contact mode";
        } else {
            EXPECT_EQ(config >> 6, 0) << "unused bits of module " << k;
        }
        EXPECT_TRUE(types.count(type)) << "type code " << int(type) << " of module " << k;
        EXPECT_EQ(type != 0, k < moduleCount) << "module " << k;
        EXPECT_EQ(registerValue(image, START_MASK_REG(k)) & ~0x07FF, 0)
            << "start-source mask " << k;
        EXPECT_EQ(registerValue(image, BLOCK_MASK_REG(k)) & ~0x03FF, 0) << "blocking mask " << k;
        EXPECT_EQ(registerValue(image, FAULT_REG(k)), 0) << "faults of module " << k;
        EXPECT_EQ(registerValue(image, INPUT_REG(k)), 0) << "inputs of module " << k;
    }
    EXPECT_GE(registerValue(image, NET_ADDRESS_REG), 1);
    EXPECT_LE(registerValue(image, NET_ADDRESS_REG), 127);
    EXPECT_LE(registerValue(image, NET_SPEED_REG), 6);
    EXPECT_LE(registerValue(image, NET_PARITY_REG), 2);
    EXPECT_GE(registerValue(image, NET_TIMEOUT_REG), 1);
    EXPECT_LE(registerValue(image, NET_TIMEOUT_REG), 5000);
    EXPECT_LE(registerValue(image, PANEL_REG), 3);
    EXPECT_EQ(registerValue(image, SERVICE_CMD_REG), 0);
    for (int byte = 232; byte < 256; ++byte) EXPECT_EQ(image[byte], 0) << "byte " << byte;
}

class SimModelSettings : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(SimModelSettings, StartImageIsShowableAndCarriesTheOptions) {
    ModelSettings settings = quickSettings();
    settings.seed = GetParam();
    settings.address = 17;
    settings.baud = 19200;
    settings.firmware = 0x030C;
    settings.moduleCount = 4;
    ControllerModel model(settings);
    expectShowable(model.image(), 4);
    EXPECT_EQ(model.read(NET_ADDRESS_REG), 17);
    EXPECT_EQ(model.read(NET_SPEED_REG), 4);  // 19200 is item 4 of the speed list
    EXPECT_EQ(model.read(MODULE_COUNT_REG), 4);
    EXPECT_EQ(model.read(FIRMWARE_REG), 0x030C);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SimModelSettings, ::testing::Values(0u, 1u, 2u, 7u, 1234u, 99999u),
                         ::zarvo::test::CaseName());

TEST(SimModelSettings, SeedsGiveDifferentSettings) {
    ModelSettings a = quickSettings(), b = quickSettings();
    a.seed = 1;
    b.seed = 2;
    EXPECT_NE(ControllerModel(a).image(), ControllerModel(b).image());
    EXPECT_EQ(ControllerModel(a).image(), ControllerModel(a).image());
}

// Module 0 (two drives) switches output 1 after 2 units and output 2 after 4; module 1 (one
// drive) output 1 after 3 units; the idle module 3 never. Stop: after 1 and 2 units.
TEST(SimModelCommands, OutputsFollowTheCommandSignalAfterTheirDelays) {
    ControllerModel model(quickSettings());
    struct Row {
        std::int64_t atMs;
        std::uint16_t module0, module1, module3;
    };
    ASSERT_EQ(model.write(RUN_CMD_REG, CMD_ON, 1000), ControllerModel::WriteResult::Done);
    EXPECT_EQ(model.read(OUTPUT_REG(0)) & 0x0100, 0x0100) << "summary relay 1 on start";
    for (const Row& row : {Row{1000, 0, 0, 0}, Row{1199, 0, 0, 0}, Row{1200, 1, 0, 0},
                           Row{1300, 1, 1, 0}, Row{1400, 3, 1, 0}, Row{9000, 3, 1, 0}}) {
        model.advance(row.atMs);
        EXPECT_EQ(model.read(OUTPUT_REG(0)) & 0xFF, row.module0) << row.atMs;
        EXPECT_EQ(model.read(OUTPUT_REG(1)), row.module1) << row.atMs;
        EXPECT_EQ(model.read(OUTPUT_REG(3)), row.module3) << row.atMs;
    }
    model.write(RUN_CMD_REG, CMD_OFF, 10000);
    EXPECT_EQ(model.read(OUTPUT_REG(0)) & 0x0100, 0);
    for (const Row& row : {Row{10099, 3, 1, 0}, Row{10100, 2, 0, 0}, Row{10200, 0, 0, 0}}) {
        model.advance(row.atMs);
        EXPECT_EQ(model.read(OUTPUT_REG(0)) & 0xFF, row.module0) << row.atMs;
        EXPECT_EQ(model.read(OUTPUT_REG(1)), row.module1) << row.atMs;
    }
    EXPECT_EQ(model.read(RUN_CMD_REG), CMD_OFF);
}

TEST(SimModelCommands, StopBeforeTheDelaysEndCancelsTheStart) {
    ControllerModel model(quickSettings());
    model.write(RUN_CMD_REG, CMD_ON, 0);
    model.write(RUN_CMD_REG, CMD_OFF, 100);
    model.advance(5000);
    EXPECT_EQ(model.read(OUTPUT_REG(0)) & 0x03, 0);
    EXPECT_EQ(model.read(OUTPUT_REG(1)), 0);
}

TEST(SimModelCommands, FireAlarmResetClearsInputsAndReadsZero) {
    ModelSettings settings = quickSettings();
    settings.live = true;
    ControllerModel model(settings);
    auto anyInput = [&model] {
        return model.read(INPUT_REG(0)) != 0 || model.read(INPUT_REG(1)) != 0 ||
               model.read(INPUT_REG(2)) != 0;
    };
    std::int64_t t = 0;
    for (; t < 600000 && !anyInput(); t += 500) model.advance(t);
    ASSERT_TRUE(anyInput());
    model.write(SERVICE_CMD_REG, CMD_ON, t);
    for (int k = 0; k < MODULE_COUNT; ++k) EXPECT_EQ(model.read(INPUT_REG(k)), 0) << k;
    EXPECT_EQ(model.read(SERVICE_CMD_REG), 0);
}

TEST(SimModelStorm, EveryReadInvertsTheStatusOfEveryModuleAndNothingElse) {
    ModelSettings settings = quickSettings();
    ControllerModel quiet(settings);
    quiet.beforeRead();
    EXPECT_EQ(quiet.image(), ControllerModel(settings).image()) << "no storm, no change";
    settings.storm = true;
    ControllerModel model(settings);
    const Image before = model.image();
    model.beforeRead();
    std::set<int> status;
    for (int k = 0; k < MODULE_COUNT; ++k)
        status.insert({FAULT_REG(k), INPUT_REG(k), OUTPUT_REG(k)});
    for (int reg = 0; reg < CONTROLLER_REG_COUNT; ++reg) {
        const std::uint16_t was = registerValue(before, reg);
        EXPECT_EQ(model.read(reg), status.count(reg) ? static_cast<std::uint16_t>(~was) : was)
            << reg;
    }
    model.beforeRead();
    EXPECT_EQ(model.image(), before) << "the next read inverts them back";
}

TEST(SimModelCommands, FactoryRestoreResetsModuleSettingsOnly) {
    ModelSettings settings = quickSettings();
    settings.seed = 5;
    ControllerModel model(settings);
    const Image factory = ControllerModel::factoryImage(settings);
    model.write(NET_ADDRESS_REG, 42, 0);
    model.write(OUTPUT_REG(0), 0x0002, 0);
    model.write(DELAY_ON_1(2), 999, 0);
    model.write(SERVICE_CMD_REG, CMD_OFF, 0);
    for (int k = 0; k < MODULE_COUNT; ++k) {
        for (int reg : {CONFIG_REG(k), DELAY_ON_1(k), DELAY_OFF_1(k), DELAY_ON_2(k), DELAY_OFF_2(k),
                        START_MASK_REG(k), BLOCK_MASK_REG(k)}) {
            EXPECT_EQ(model.read(reg), registerValue(factory, reg)) << "register " << reg;
        }
    }
    EXPECT_EQ(model.read(NET_ADDRESS_REG), 42) << "network settings stay";
    EXPECT_EQ(model.read(OUTPUT_REG(0)), 0x0002) << "outputs stay";
    EXPECT_EQ(model.read(SERVICE_CMD_REG), 0);
}

// Live mode moves only what the controller owns: inputs and faults of used modules.
TEST(SimModelLive, ChangesInputsAndFaultsOfUsedModulesOnly) {
    ModelSettings settings = quickSettings();
    settings.live = true;
    settings.seed = 3;
    ControllerModel model(settings);
    const Image start = model.image();
    bool inputSeen = false, faultSeen = false, faultCleared = false;
    for (std::int64_t t = 0; t <= 120000; t += 100) {
        model.advance(t);
        const Image& now = model.image();
        for (int reg = 0; reg < 128; ++reg) {
            if (registerValue(now, reg) == registerValue(start, reg)) continue;
            const int k = reg / 8;
            ASSERT_TRUE(reg < 80 && (reg % 8 == 1 || reg % 8 == 2) && k < 3) << "register " << reg;
            (reg % 8 == 2 ? inputSeen : faultSeen) = true;
        }
        if (faultSeen && registerValue(now, FAULT_REG(0)) == 0 &&
            registerValue(now, FAULT_REG(1)) == 0 && registerValue(now, FAULT_REG(2)) == 0) {
            faultCleared = true;
        }
    }
    EXPECT_TRUE(inputSeen);
    EXPECT_TRUE(faultSeen);
    EXPECT_TRUE(faultCleared);
}

TEST(SimModelLive, StillWithoutLiveMode) {
    ControllerModel model(quickSettings());
    const Image start = model.image();
    for (std::int64_t t = 0; t <= 60000; t += 100) model.advance(t);
    EXPECT_EQ(model.image(), start);
}

TEST(SimModelLoad, TakesTheFileAndClearsTheServiceCommand) {
    ControllerModel model(quickSettings());
    Image file{};
    for (int i = 0; i < 256; ++i) file[i] = static_cast<std::uint8_t>(i);
    model.load(file);
    Image expected = file;
    setRegisterValue(expected, SERVICE_CMD_REG, 0);
    EXPECT_EQ(model.image(), expected);
}

}  // namespace
}  // namespace zarvo::sim
