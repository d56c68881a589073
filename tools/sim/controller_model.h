// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "image/register_image.h"

namespace zarvo::sim {

// An output of a module: its module 0..9 and its output 0 (Выход 1) or 1 (Выход 2).
struct OutputId {
    int module = 0;
    int output = 0;
    friend bool operator<(const OutputId& a, const OutputId& b) {
        return a.module != b.module ? a.module < b.module : a.output < b.output;
    }
    friend bool operator==(const OutputId& a, const OutputId& b) {
        return a.module == b.module && a.output == b.output;
    }
};

// What a simulated controller is built from; the command line fills it.
struct ModelSettings {
    std::uint8_t address = 1;         // NET_ADDRESS_REG, and the address the slave answers to
    int baud = 9600;                  // NET_SPEED_REG holds its index in LINE_SPEEDS
    std::uint16_t firmware = 0x0305;  // FIRMWARE_REG: major in the high byte, minor in the low
    int moduleCount = 3;              // MODULE_COUNT_REG, the master unit included
    std::uint32_t seed = 0;           // 0: the fixed settings; otherwise random settings
    bool live = false;                // inputs and faults change now and then
    bool storm = false;               // every read finds every module's status inverted
    int delayUnitMs = 1000;           // one unit of a delay register
    // false: a write only stores its value, the run and the service command included, so that
    // a test sees the exchange alone; nothing switches, and no one-shot command reads 0 again.
    bool carriesOutCommands = true;
    // false: the run command switches every used module's outputs. true: each module starts
    // from its start sources and is held off by its blocking mask (startSourcesModel in
    // controller_model.cpp), and its drives answer with their feedback inputs.
    bool startSources = false;
    // Fault switches of the start-source model: an output that never switches on and reports
    // its fault; a drive that switches but whose feedback never comes.
    std::set<OutputId> failedOutputs;
    std::set<OutputId> missedFeedback;
};

// How long a monitored drive's feedback may take before the controller reports the output's
// fault, in units of the delay registers.
constexpr int FEEDBACK_TIMEOUT_UNITS = 3;

// The controller behind the serial line: 128 holding registers and what they do. Time is
// passed in (milliseconds of any steady clock), so the model runs without a line or a clock.
class ControllerModel {
public:
    explicit ControllerModel(const ModelSettings& settings, std::int64_t nowMs = 0);

    // The fixed settings a factory restore brings back, for the given network settings.
    static Image factoryImage(const ModelSettings& settings);

    enum class WriteResult { Done, IllegalAddress, DeviceFailure };

    const Image& image() const { return image_; }
    // The registers, for a test to set what the controller holds; nothing is carried out.
    Image& image() { return image_; }
    std::uint16_t read(int reg) const { return registerValue(image_, reg); }
    // A function-6 write: stores the value and carries out the run and the service command;
    // a register the controller keeps for itself (not isWritable) or lacks is refused, and so
    // is one refuseWrites() named, with a device failure.
    WriteResult write(int reg, std::uint16_t value, std::int64_t nowMs);
    // A write of any of `registers` fails from now on, as a faulty controller's would.
    void refuseWrites(std::set<int> registers) { refused_ = std::move(registers); }
    // Replaces the whole image (a .dat file); the service command reads 0 afterwards.
    void load(const Image& image);
    // Runs what is due by `nowMs`: outputs following a command, live inputs and faults.
    void advance(std::int64_t nowMs);
    // A read is about to be answered: in the storm mode every module's inputs, outputs and
    // faults are inverted, so that each reply changes every status bit the master shows.
    void beforeRead();

    // The start-source model: which modules are started now, by module.
    const std::array<bool, MODULE_COUNT>& started() const { return started_; }

private:
    enum class ChangeKind { Output, Feedback, Fault };
    struct OutputChange {
        int module;
        int output;  // 0 or 1: OUTPUT_BIT of OUTPUT_REG(module)
        bool on;
        std::int64_t dueMs;
        ChangeKind kind = ChangeKind::Output;
    };
    struct Fault {
        int module;
        std::uint16_t bit;
        std::int64_t clearMs;
    };

    bool isUsed(int module) const;
    void runCommand(bool on, std::int64_t nowMs);
    bool commandSignalOn() const;
    std::array<bool, MODULE_COUNT> startedBySources() const;
    void followSources(std::int64_t nowMs);
    void switchModule(int k, bool on, std::int64_t nowMs);
    void applyChange(const OutputChange& change);
    void fireAlarmReset();
    void factoryRestore();
    void liveStep(std::int64_t nowMs);
    int randomBetween(int low, int high);

    ModelSettings settings_;
    Image image_{};
    std::vector<OutputChange> pending_;
    std::vector<Fault> faults_;
    std::set<int> refused_;
    std::mt19937 random_;
    std::int64_t nextLiveMs_ = 0;
    bool runCommandOn_ = false;  // the last run command was a start
    std::array<bool, MODULE_COUNT> started_{};
};

}  // namespace zarvo::sim
