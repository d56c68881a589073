// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "image/register_image.h"

namespace zarvo::sim {

// What a simulated controller is built from; the command line fills it.
struct ModelSettings {
    std::uint8_t address = 1;         // NET_ADDRESS_REG, and the address the slave answers to
    int baud = 9600;                  // NET_SPEED_REG holds its index in LINE_SPEEDS
    std::uint16_t firmware = 0x0305;  // FIRMWARE_REG: major in the high byte, minor in the low
    int moduleCount = 3;              // MODULE_COUNT_REG, the master unit included
    std::uint32_t seed = 0;           // 0: the fixed settings; otherwise random settings
    bool live = false;                // inputs and faults change now and then
    int delayUnitMs = 1000;           // one unit of a delay register
    // false: a write only stores its value, the run and the service command included, so that
    // a test sees the exchange alone; nothing switches, and no one-shot command reads 0 again.
    bool carriesOutCommands = true;
};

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

private:
    struct OutputChange {
        int module;
        int output;  // 0 or 1: OUTPUT_BIT of OUTPUT_REG(module)
        bool on;
        std::int64_t dueMs;
    };
    struct Fault {
        int module;
        std::uint16_t bit;
        std::int64_t clearMs;
    };

    bool isUsed(int module) const;
    void runCommand(bool on, std::int64_t nowMs);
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
};

}  // namespace zarvo::sim
