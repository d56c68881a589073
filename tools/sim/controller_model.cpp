// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/controller_model.h"

#include <algorithm>
#include <array>

#include "image/list_items.h"

namespace zarvo::sim {

namespace {

// Drive types of the settings a factory restore gives, by module.
constexpr std::array<std::uint8_t, MODULE_COUNT> FACTORY_TYPES{1, 4, 2, 6, 11, 5, 7, 8, 12, 3};

// Inputs the live mode may switch: inputs 1..5 on every module, "Пуск U" and "Стоп U" on the
// master unit. Faults it may raise: outputs 1, 2, inputs 1..4 and input 5.
constexpr std::array<std::uint16_t, 7> LIVE_INPUTS{INPUT_BIT(0),  INPUT_BIT(1), INPUT_BIT(2),
                                                   INPUT_BIT(3),  INPUT_BIT(4), U_INPUT_BIT(0),
                                                   U_INPUT_BIT(1)};
constexpr std::array<std::uint16_t, 7> LIVE_FAULTS{
    OUTPUT_FAULT_BIT(0), OUTPUT_FAULT_BIT(1), INPUT_FAULT_BIT(0), INPUT_FAULT_BIT(1),
    INPUT_FAULT_BIT(2),  INPUT_FAULT_BIT(3),  INPUT_FAULT_BIT(4)};

void setBit(Image& image, int reg, std::uint16_t bit, bool on) {
    const std::uint16_t value = registerValue(image, reg);
    setRegisterValue(image, reg, on ? value | bit : value & ~bit);
}

// The module settings of a fresh controller: contact mode, options all on, drive type, one or
// two drives, short delays (seconds), started by the master unit's command input or by it.
void setFactoryModule(Image& image, int k, bool used) {
    for (int reg = CONFIG_REG(k); reg < CONFIG_REG(k) + MODULE_REGS; ++reg)
        setRegisterValue(image, reg, 0);
    setRegisterValue(image, START_MASK_REG(k), 0);
    setRegisterValue(image, BLOCK_MASK_REG(k), 0);
    if (!used) return;
    const std::uint8_t contactMode = static_cast<std::uint8_t>(k % 3);
    const std::uint8_t commandMode = k == 0 ? 0x40 : 0;  // master unit: command signal "НЗ"
    image[highByteOf(CONFIG_REG(k))] = static_cast<std::uint8_t>(commandMode | contactMode);
    image[lowByteOf(CONFIG_REG(k))] =
        static_cast<std::uint8_t>(FACTORY_TYPES[k] | (k % 2 == 0 ? TWO_DRIVES_BIT : 0));
    setRegisterValue(image, DELAY_ON(k, 0), static_cast<std::uint16_t>(2 + k));
    setRegisterValue(image, DELAY_OFF(k, 0), 1);
    setRegisterValue(image, DELAY_ON(k, 1), static_cast<std::uint16_t>(4 + k));
    setRegisterValue(image, DELAY_OFF(k, 1), 2);
    setRegisterValue(image, START_MASK_REG(k), k == 0 ? 0x0400 : 0x0001);
}

}  // namespace

Image ControllerModel::factoryImage(const ModelSettings& settings) {
    Image image{};
    for (int k = 0; k < MODULE_COUNT; ++k) setFactoryModule(image, k, k < settings.moduleCount);
    const int speed = speedIndexOf(settings.baud);
    setRegisterValue(image, NET_ADDRESS_REG, settings.address);
    setRegisterValue(image, NET_SPEED_REG,
                     static_cast<std::uint16_t>(speed < 0 ? speedIndexOf(9600) : speed));
    setRegisterValue(image, NET_TIMEOUT_REG, 1000);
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
        image_[highByteOf(CONFIG_REG(k))] =
            static_cast<std::uint8_t>(commandMode | options | contactMode);
        // Any type but the first, "not used".
        const int type =
            DRIVE_TYPE_TABLE[static_cast<std::size_t>(1 + randomBetween(0, DRIVE_TYPE_COUNT - 2))]
                .code;
        image_[lowByteOf(CONFIG_REG(k))] =
            static_cast<std::uint8_t>(type | randomBetween(0, 1) << 6 | randomBetween(0, 1) << 7);
        for (int output = 0; output < 2; ++output) {
            setRegisterValue(image_, DELAY_ON(k, output),
                             static_cast<std::uint16_t>(randomBetween(0, 300)));
            setRegisterValue(image_, DELAY_OFF(k, output),
                             static_cast<std::uint16_t>(randomBetween(0, 300)));
        }
        if (k == 0)
            image_[highByteOf(OUTPUT_REG(0))] = static_cast<std::uint8_t>(randomBetween(0, 15));
        setRegisterValue(image_, START_MASK_REG(k),
                         static_cast<std::uint16_t>(randomBetween(0, 0x7FF)));
        setRegisterValue(image_, BLOCK_MASK_REG(k),
                         static_cast<std::uint16_t>(randomBetween(0, 0x3FF)));
    }
}

ControllerModel::WriteResult ControllerModel::write(int reg, std::uint16_t value,
                                                    std::int64_t nowMs) {
    if (refused_.count(reg) != 0) return WriteResult::DeviceFailure;
    if (reg < 0 || reg >= CONTROLLER_REG_COUNT || !isWritable(reg)) {
        return WriteResult::IllegalAddress;
    }
    setRegisterValue(image_, reg, value);
    if (!settings_.carriesOutCommands) return WriteResult::Done;
    if (reg == RUN_CMD_REG && (value == CMD_ON || value == CMD_OFF)) {
        if (settings_.startSources) {
            runCommandOn_ = value == CMD_ON;
        } else {
            runCommand(value == CMD_ON, nowMs);
        }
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
    runCommandOn_ = false;
    started_ = {};
}

void ControllerModel::advance(std::int64_t nowMs) {
    if (settings_.startSources) followSources(nowMs);
    auto due = [nowMs](const OutputChange& change) { return change.dueMs <= nowMs; };
    // In time order, so that a change and the one that undoes it land as they came.
    std::stable_sort(
        pending_.begin(), pending_.end(),
        [](const OutputChange& a, const OutputChange& b) { return a.dueMs < b.dueMs; });
    for (const OutputChange& change : pending_) {
        if (due(change)) applyChange(change);
    }
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), due), pending_.end());
    if (settings_.live) liveStep(nowMs);
}

void ControllerModel::applyChange(const OutputChange& change) {
    switch (change.kind) {
        case ChangeKind::Output:
            setBit(image_, OUTPUT_REG(change.module), OUTPUT_BIT(change.output), change.on);
            break;
        case ChangeKind::Feedback:
            setBit(image_, INPUT_REG(change.module), INPUT_BIT(change.output), change.on);
            break;
        case ChangeKind::Fault:
            setBit(image_, FAULT_REG(change.module), OUTPUT_FAULT_BIT(change.output), change.on);
            break;
    }
}

// The master unit's command signal: the last run command, or its "Пуск СК" or "Пуск U" input,
// unless its "Стоп СК" or "Стоп U" input is active.
bool ControllerModel::commandSignalOn() const {
    const std::uint16_t inputs = registerValue(image_, INPUT_REG(0));
    const bool stop = inputs & (COMMAND_SIGNAL_BIT(1) | U_INPUT_BIT(1));
    const bool start = inputs & (COMMAND_SIGNAL_BIT(0) | U_INPUT_BIT(0));
    return !stop && (runCommandOn_ || start);
}

// The start-source model. A used module k is started when one of its start sources is and
// no module of its blocking mask is started: bit 10 of its start-source mask is the master's
// command signal, bit n another module n started, bit k its own input 5. Chains of modules
// settle within as many rounds as there are modules; a ring of blockings that never settles
// is taken as it stands after the last round.
std::array<bool, MODULE_COUNT> ControllerModel::startedBySources() const {
    const bool command = commandSignalOn();
    std::array<bool, MODULE_COUNT> started{};
    for (int round = 0; round <= MODULE_COUNT; ++round) {
        std::array<bool, MODULE_COUNT> next{};
        for (int k = 0; k < MODULE_COUNT; ++k) {
            if (!isUsed(k)) continue;
            const std::uint16_t sources = registerValue(image_, START_MASK_REG(k));
            const std::uint16_t blockers = registerValue(image_, BLOCK_MASK_REG(k));
            bool start = command && (sources & START_MASK_COMMAND_BIT);
            bool blocked = false;
            for (int n = 0; n < MODULE_COUNT; ++n) {
                const std::uint16_t bit = static_cast<std::uint16_t>(1u << n);
                if (n == k) {
                    start = start || ((sources & bit) &&
                                      (registerValue(image_, INPUT_REG(k)) & INPUT_BIT(4)));
                    continue;
                }
                start = start || ((sources & bit) && started[n]);
                blocked = blocked || ((blockers & bit) && started[n]);
            }
            next[k] = start && !blocked;
        }
        if (next == started) break;
        started = next;
    }
    return started;
}

void ControllerModel::followSources(std::int64_t nowMs) {
    const std::array<bool, MODULE_COUNT> now = startedBySources();
    for (int k = 0; k < MODULE_COUNT; ++k) {
        if (now[k] != started_[k]) switchModule(k, now[k], nowMs);
    }
    started_ = now;
    setBit(image_, OUTPUT_REG(0), RELAY_BIT(0),
           std::any_of(started_.begin(), started_.end(), [](bool on) { return on; }));
}

// A module started or stopped: its outputs follow after their delays, a failed output reports
// its fault instead, and a monitored drive's feedback input (input 1 for output 1, input 2 for
// output 2) follows its output unless the drive misses it, when the output's fault comes after
// the feedback's time-out. A stop clears the faults the start raised.
void ControllerModel::switchModule(int k, bool on, std::int64_t nowMs) {
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                  [k](const OutputChange& c) { return c.module == k; }),
                   pending_.end());
    const bool twoDrives = image_[lowByteOf(CONFIG_REG(k))] & TWO_DRIVES_BIT;
    const bool monitored = !(image_[lowByteOf(CONFIG_REG(k))] & MONITORING_OFF_BIT);
    for (int output = 0; output < (twoDrives ? 2 : 1); ++output) {
        const int delayReg = on ? DELAY_ON(k, output) : DELAY_OFF(k, output);
        const std::int64_t due =
            nowMs + std::int64_t{registerValue(image_, delayReg)} * settings_.delayUnitMs;
        const OutputId id{k, output};
        if (settings_.failedOutputs.count(id) != 0) {
            pending_.push_back({k, output, on, due, ChangeKind::Fault});
            continue;
        }
        pending_.push_back({k, output, on, due, ChangeKind::Output});
        if (!monitored) continue;
        if (settings_.missedFeedback.count(id) == 0) {
            pending_.push_back({k, output, on, due, ChangeKind::Feedback});
        } else {
            const std::int64_t timeout =
                on ? std::int64_t{FEEDBACK_TIMEOUT_UNITS} * settings_.delayUnitMs : 0;
            pending_.push_back({k, output, on, due + timeout, ChangeKind::Fault});
        }
    }
}

void ControllerModel::beforeRead() {
    if (!settings_.storm) return;
    for (int k = 0; k < MODULE_COUNT; ++k) {
        for (int reg : {FAULT_REG(k), INPUT_REG(k), OUTPUT_REG(k)})
            setRegisterValue(image_, reg, static_cast<std::uint16_t>(~registerValue(image_, reg)));
    }
}

bool ControllerModel::isUsed(int module) const {
    return module < settings_.moduleCount && driveTypeCodeOf(image_, module) != 0;
}

// The command signal switches the outputs of every used module, output 1 after its delay 1
// and output 2 (two drives only) after its delay 2; a new command replaces the one running.
void ControllerModel::runCommand(bool on, std::int64_t nowMs) {
    pending_.clear();
    setBit(image_, OUTPUT_REG(0), RELAY_BIT(0), on);
    for (int k = 0; k < MODULE_COUNT; ++k) {
        if (!isUsed(k)) continue;
        const bool twoDrives = image_[lowByteOf(CONFIG_REG(k))] & TWO_DRIVES_BIT;
        for (int output = 0; output < (twoDrives ? 2 : 1); ++output) {
            const int delayReg = on ? DELAY_ON(k, output) : DELAY_OFF(k, output);
            const std::int64_t delay =
                std::int64_t{registerValue(image_, delayReg)} * settings_.delayUnitMs;
            pending_.push_back({k, output, on, nowMs + delay});
        }
    }
}

void ControllerModel::fireAlarmReset() {
    for (int k = 0; k < MODULE_COUNT; ++k) setRegisterValue(image_, INPUT_REG(k), 0);
}

void ControllerModel::factoryRestore() {
    const Image factory = factoryImage(settings_);
    for (int k = 0; k < MODULE_COUNT; ++k) {
        for (int reg : {CONFIG_REG(k), DELAY_ON(k, 0), DELAY_OFF(k, 0), DELAY_ON(k, 1),
                        DELAY_OFF(k, 1), START_MASK_REG(k), BLOCK_MASK_REG(k)}) {
            setRegisterValue(image_, reg, registerValue(factory, reg));
        }
    }
}

// Every one to four seconds a used module's input changes, or a fault comes for a few seconds.
void ControllerModel::liveStep(std::int64_t nowMs) {
    for (const Fault& fault : faults_) {
        if (fault.clearMs <= nowMs) setBit(image_, FAULT_REG(fault.module), fault.bit, false);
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
        setBit(image_, FAULT_REG(k), bit, true);
        faults_.push_back({k, bit, nowMs + randomBetween(3000, 6000)});
        return;
    }
    const int choices = k == 0 ? 7 : 5;  // "Пуск U" and "Стоп U" exist on the master unit only
    const std::uint16_t bit = LIVE_INPUTS[static_cast<std::size_t>(randomBetween(0, choices - 1))];
    setBit(image_, INPUT_REG(k), bit, !(registerValue(image_, INPUT_REG(k)) & bit));
}

int ControllerModel::randomBetween(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random_);
}

}  // namespace zarvo::sim
