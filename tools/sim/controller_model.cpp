#include "sim/controller_model.h"

#include <algorithm>
#include <array>

#include "image/list_items.h"

namespace zarvo::sim {

namespace {

constexpr std::array<int, 7> SPEEDS{1200, 2400, 4800, 9600, 19200, 38400, 57600};

// Drive types of the settings a factory restore gives, by module.
constexpr std::array<std::uint8_t, MODULE_COUNT> FACTORY_TYPES{1, 4, 2, 6, 11, 5, 7, 8, 12, 3};

// Every drive type code the controller knows except 0 (module not used).
constexpr std::array<std::uint8_t, 22> DRIVE_TYPES{1,  2,  3,  4,  5,  6,  7,  8,  11, 12, 21,
                                                   22, 30, 31, 36, 37, 38, 39, 52, 53, 54, 55};

constexpr int configReg(int k) {
    return 8 * k;
}
constexpr int faultReg(int k) {
    return 8 * k + 1;
}
constexpr int inputReg(int k) {
    return 8 * k + 2;
}
constexpr int outputReg(int k) {
    return 8 * k + 3;
}
constexpr int switchOnDelayReg(int k, int output) {
    return 8 * k + 4 + 2 * output;
}
constexpr int switchOffDelayReg(int k, int output) {
    return 8 * k + 5 + 2 * output;
}
constexpr int startMaskReg(int k) {
    return 96 + k;
}
constexpr int blockMaskReg(int k) {
    return 106 + k;
}

constexpr int NETWORK_ADDRESS_REG = 80;
constexpr int NETWORK_SPEED_REG = 81;
constexpr int NETWORK_TIMEOUT_REG = 83;
constexpr int PANEL_REG = 84;
constexpr std::uint16_t START_RELAY_BIT = 0x0100;  // summary relay 1 "Пуск" of the master unit
constexpr std::uint8_t TWO_DRIVES_BIT = 0x40;      // in the low byte of register 8k

// Inputs the live mode may switch: inputs 1..5 on every module, "Пуск U" and "Стоп U" on the
// master unit. Faults it may raise: outputs 1, 2, inputs 1..4 and input 5.
constexpr std::array<std::uint16_t, 7> LIVE_INPUTS{0x01, 0x02, 0x04, 0x08, 0x10, 0x1000, 0x2000};
constexpr std::array<std::uint16_t, 7> LIVE_FAULTS{0x01, 0x02, 0x10, 0x20, 0x40, 0x80, 0x100};

void setBit(Image& image, int reg, std::uint16_t bit, bool on) {
    const std::uint16_t value = registerValue(image, reg);
    setRegisterValue(image, reg, on ? value | bit : value & ~bit);
}

// The module settings of a fresh controller: contact mode, options all on, drive type, one or
// two drives, short delays (seconds), started by the master unit's command input or by it.
void setFactoryModule(Image& image, int k, bool used) {
    for (int reg = configReg(k); reg < configReg(k) + 8; ++reg) setRegisterValue(image, reg, 0);
    setRegisterValue(image, startMaskReg(k), 0);
    setRegisterValue(image, blockMaskReg(k), 0);
    if (!used) return;
    const std::uint8_t contactMode = static_cast<std::uint8_t>(k % 3);
    const std::uint8_t commandMode = k == 0 ? 0x40 : 0;  // master unit: command signal "НЗ"
    image[highByteOf(configReg(k))] = static_cast<std::uint8_t>(commandMode | contactMode);
    image[lowByteOf(configReg(k))] =
        static_cast<std::uint8_t>(FACTORY_TYPES[k] | (k % 2 == 0 ? TWO_DRIVES_BIT : 0));
    setRegisterValue(image, switchOnDelayReg(k, 0), static_cast<std::uint16_t>(2 + k));
    setRegisterValue(image, switchOffDelayReg(k, 0), 1);
    setRegisterValue(image, switchOnDelayReg(k, 1), static_cast<std::uint16_t>(4 + k));
    setRegisterValue(image, switchOffDelayReg(k, 1), 2);
    setRegisterValue(image, startMaskReg(k), k == 0 ? 0x0400 : 0x0001);
}

}  // namespace

int speedIndexOf(int baud) {
    const auto it = std::find(SPEEDS.begin(), SPEEDS.end(), baud);
    return it == SPEEDS.end() ? -1 : static_cast<int>(it - SPEEDS.begin());
}

Image ControllerModel::factoryImage(const ModelSettings& settings) {
    Image image{};
    for (int k = 0; k < MODULE_COUNT; ++k) setFactoryModule(image, k, k < settings.moduleCount);
    const int speed = speedIndexOf(settings.baud);
    setRegisterValue(image, NETWORK_ADDRESS_REG, settings.address);
    setRegisterValue(image, NETWORK_SPEED_REG, static_cast<std::uint16_t>(speed < 0 ? 3 : speed));
    setRegisterValue(image, NETWORK_TIMEOUT_REG, 1000);
    setRegisterValue(image, PANEL_REG, 1);
    setRegisterValue(image, MODULE_COUNT_REG, static_cast<std::uint16_t>(settings.moduleCount));
    setRegisterValue(image, FIRMWARE_REG, settings.firmware);
    setRegisterValue(image, RUN_CMD_REG, CMD_OFF);
    return image;
}

ControllerModel::ControllerModel(const ModelSettings& settings, std::int64_t nowMs)
    : settings_(settings), image_(factoryImage(settings)), random_(settings.seed) {
    nextLiveMs_ = nowMs + randomBetween(1000, 3000);
    if (settings.seed == 0) return;
    // Random settings, each within what the window's controls can show, so that a window
    // showing this image and collecting it back has nothing to write.
    const int used = std::min(settings.moduleCount, MODULE_COUNT);
    for (int k = 0; k < used; ++k) {
        const int contactMode = randomBetween(0, 2);
        const int options = randomBetween(0, 15) << 2;
        const int commandMode = k == 0 ? randomBetween(0, 2) << 6 : 0;
        image_[highByteOf(configReg(k))] =
            static_cast<std::uint8_t>(commandMode | options | contactMode);
        const int type = DRIVE_TYPES[static_cast<std::size_t>(randomBetween(0, 21))];
        image_[lowByteOf(configReg(k))] =
            static_cast<std::uint8_t>(type | randomBetween(0, 1) << 6 | randomBetween(0, 1) << 7);
        for (int output = 0; output < 2; ++output) {
            setRegisterValue(image_, switchOnDelayReg(k, output),
                             static_cast<std::uint16_t>(randomBetween(0, 300)));
            setRegisterValue(image_, switchOffDelayReg(k, output),
                             static_cast<std::uint16_t>(randomBetween(0, 300)));
        }
        if (k == 0)
            image_[highByteOf(outputReg(0))] = static_cast<std::uint8_t>(randomBetween(0, 15));
        setRegisterValue(image_, startMaskReg(k),
                         static_cast<std::uint16_t>(randomBetween(0, 0x7FF)));
        setRegisterValue(image_, blockMaskReg(k),
                         static_cast<std::uint16_t>(randomBetween(0, 0x3FF)));
    }
}

ControllerModel::WriteResult ControllerModel::write(int reg, std::uint16_t value,
                                                    std::int64_t nowMs) {
    if (reg < 0 || reg >= WRITABLE_LIMIT || isControllerOwned(reg)) {
        return WriteResult::IllegalAddress;
    }
    setRegisterValue(image_, reg, value);
    if (reg == RUN_CMD_REG && (value == CMD_ON || value == CMD_OFF)) {
        runCommand(value == CMD_ON, nowMs);
    } else if (reg == SERVICE_CMD_REG) {
        if (value == CMD_ON) fireAlarmReset();
        if (value == CMD_OFF) factoryRestore();
        setRegisterValue(image_, SERVICE_CMD_REG, 0);  // a one-shot command
    }
    advance(nowMs);
    return WriteResult::Done;
}

void ControllerModel::load(const Image& image) {
    image_ = image;
    setRegisterValue(image_, SERVICE_CMD_REG, 0);
    pending_.clear();
    faults_.clear();
}

void ControllerModel::advance(std::int64_t nowMs) {
    auto due = [nowMs](const OutputChange& change) { return change.dueMs <= nowMs; };
    for (const OutputChange& change : pending_) {
        if (due(change)) {
            setBit(image_, outputReg(change.module), static_cast<std::uint16_t>(1 << change.output),
                   change.on);
        }
    }
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), due), pending_.end());
    if (settings_.live) liveStep(nowMs);
}

bool ControllerModel::isUsed(int module) const {
    return module < settings_.moduleCount && driveTypeCodeOf(image_, module) != 0;
}

// The command signal switches the outputs of every used module, output 1 after its delay 1
// and output 2 (two drives only) after its delay 2; a new command replaces the one running.
void ControllerModel::runCommand(bool on, std::int64_t nowMs) {
    pending_.clear();
    setBit(image_, outputReg(0), START_RELAY_BIT, on);
    for (int k = 0; k < MODULE_COUNT; ++k) {
        if (!isUsed(k)) continue;
        const bool twoDrives = image_[lowByteOf(configReg(k))] & TWO_DRIVES_BIT;
        for (int output = 0; output < (twoDrives ? 2 : 1); ++output) {
            const int delayReg = on ? switchOnDelayReg(k, output) : switchOffDelayReg(k, output);
            const std::int64_t delay =
                std::int64_t{registerValue(image_, delayReg)} * settings_.delayUnitMs;
            pending_.push_back({k, output, on, nowMs + delay});
        }
    }
}

void ControllerModel::fireAlarmReset() {
    for (int k = 0; k < MODULE_COUNT; ++k) setRegisterValue(image_, inputReg(k), 0);
}

void ControllerModel::factoryRestore() {
    const Image factory = factoryImage(settings_);
    for (int k = 0; k < MODULE_COUNT; ++k) {
        for (int reg :
             {configReg(k), switchOnDelayReg(k, 0), switchOffDelayReg(k, 0), switchOnDelayReg(k, 1),
              switchOffDelayReg(k, 1), startMaskReg(k), blockMaskReg(k)}) {
            setRegisterValue(image_, reg, registerValue(factory, reg));
        }
    }
}

// Every one to four seconds a used module's input changes, or a fault comes for a few seconds.
void ControllerModel::liveStep(std::int64_t nowMs) {
    for (const Fault& fault : faults_) {
        if (fault.clearMs <= nowMs) setBit(image_, faultReg(fault.module), fault.bit, false);
    }
    faults_.erase(std::remove_if(faults_.begin(), faults_.end(),
                                 [nowMs](const Fault& fault) { return fault.clearMs <= nowMs; }),
                  faults_.end());
    if (nowMs < nextLiveMs_) return;
    nextLiveMs_ = nowMs + randomBetween(1000, 4000);
    std::vector<int> used;
    for (int k = 0; k < MODULE_COUNT; ++k) {
        if (isUsed(k)) used.push_back(k);
    }
    if (used.empty()) return;
    const int k =
        used[static_cast<std::size_t>(randomBetween(0, static_cast<int>(used.size()) - 1))];
    if (randomBetween(0, 4) == 0) {
        const std::uint16_t bit = LIVE_FAULTS[static_cast<std::size_t>(randomBetween(0, 6))];
        setBit(image_, faultReg(k), bit, true);
        faults_.push_back({k, bit, nowMs + randomBetween(3000, 6000)});
        return;
    }
    const int choices = k == 0 ? 7 : 5;  // "Пуск U" and "Стоп U" exist on the master unit only
    const std::uint16_t bit = LIVE_INPUTS[static_cast<std::size_t>(randomBetween(0, choices - 1))];
    setBit(image_, inputReg(k), bit, !(registerValue(image_, inputReg(k)) & bit));
}

int ControllerModel::randomBetween(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random_);
}

}  // namespace zarvo::sim
