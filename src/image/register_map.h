// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace zarvo {

// Every holding register and register bit the program reads or writes, by name. Register n is
// image bytes 2n (high) and 2n+1 (low); a "bit" is a bit of the 16-bit register value.

// Modules: the master unit 0 and the expansion modules 1..9, each with a block of 8 registers.
constexpr int MODULE_COUNT = 10;
constexpr int MODULE_REGS = 8;

// --- Module k's block, registers 8k..8k+7 ---
// Configuration: contact mode, summary-relay options, command-signal mode (module 0) in the
// high byte; drive type, drive count and drive monitoring in the low byte.
constexpr int CONFIG_REG(int k) {
    return MODULE_REGS * k;
}
// Faults of the outputs, the inputs and (module 0) the command signals; the controller's own.
constexpr int FAULT_REG(int k) {
    return CONFIG_REG(k) + 1;
}
// States of the inputs and (module 0) the command signals and U inputs; the controller's own.
constexpr int INPUT_REG(int k) {
    return CONFIG_REG(k) + 2;
}
// States of outputs 1 and 2 and (module 0) the summary relays.
constexpr int OUTPUT_REG(int k) {
    return CONFIG_REG(k) + 3;
}
// Switch-on delay of output 1 (0) or 2 (1), in units of the controller's delay.
constexpr int DELAY_ON(int k, int output) {
    return CONFIG_REG(k) + 4 + 2 * output;
}
// Switch-off delay of output 1 (0) or 2 (1).
constexpr int DELAY_OFF(int k, int output) {
    return CONFIG_REG(k) + 5 + 2 * output;
}
// Switch-on delay of output 1.
constexpr int DELAY_ON_1(int k) {
    return DELAY_ON(k, 0);
}
// Switch-off delay of output 1.
constexpr int DELAY_OFF_1(int k) {
    return DELAY_OFF(k, 0);
}
// Switch-on delay of output 2.
constexpr int DELAY_ON_2(int k) {
    return DELAY_ON(k, 1);
}
// Switch-off delay of output 2.
constexpr int DELAY_OFF_2(int k) {
    return DELAY_OFF(k, 1);
}

// --- The common registers 80..95 ---
// First register after the module blocks.
constexpr int FIRST_COMMON_REG = MODULE_REGS * MODULE_COUNT;
// The controller's network address (low byte).
constexpr int NET_ADDRESS_REG = FIRST_COMMON_REG;
// The controller's line speed: index in the line-speed table (low byte).
constexpr int NET_SPEED_REG = FIRST_COMMON_REG + 1;
// The controller's parity: 0 none, 1 odd, 2 even (low byte).
constexpr int NET_PARITY_REG = FIRST_COMMON_REG + 2;
// The controller's network timeout in ms.
constexpr int NET_TIMEOUT_REG = FIRST_COMMON_REG + 3;
// Panel type: index in the panel list (low byte).
constexpr int PANEL_REG = FIRST_COMMON_REG + 4;
// The controller's own count of modules (low byte); never written.
constexpr int MODULE_COUNT_REG = FIRST_COMMON_REG + 5;
// Firmware version: major number in the high byte, minor in the low byte.
constexpr int FIRMWARE_REG = FIRST_COMMON_REG + 6;
// Run command: CMD_ON start, CMD_OFF stop.
constexpr int RUN_CMD_REG = FIRST_COMMON_REG + 14;
// Service command, one-shot: CMD_ON fire-alarm reset, CMD_OFF factory restore.
constexpr int SERVICE_CMD_REG = FIRST_COMMON_REG + 15;

// --- The masks 96..115 (firmware 3 and later) ---
// First register after the common registers.
constexpr int FIRST_MASK_REG = FIRST_COMMON_REG + 16;
// Start-source mask of module k: bit j = module j, bit 10 = the master's command input.
constexpr int START_MASK_REG(int k) {
    return FIRST_MASK_REG + k;
}
// Blocking mask of module k: bit j = module j.
constexpr int BLOCK_MASK_REG(int k) {
    return FIRST_MASK_REG + MODULE_COUNT + k;
}
// Registers the controller has; those from here to the image's end exist only in the image.
constexpr int CONTROLLER_REG_COUNT = BLOCK_MASK_REG(MODULE_COUNT);

// --- Command values, in the low byte of RUN_CMD_REG and SERVICE_CMD_REG ---
constexpr std::uint8_t CMD_ON = 170;  // 0xAA
constexpr std::uint8_t CMD_OFF = 85;  // 0x55

// --- Bits of CONFIG_REG(k) ---
// Contact mode of the inputs: 0 resistance monitoring, 1 NC, 2 NO.
constexpr std::uint16_t CONTACT_MODE_BITS = 0x0300;
// Summary-relay option i (0..3: start, stop, automation off, fault); set = option off.
constexpr std::uint16_t RELAY_OPTION_OFF_BIT(int i) {
    return static_cast<std::uint16_t>(0x0400 << i);
}
// Module 0: mode of the command-signal inputs, 0 resistance monitoring, 1 NC, 2 NO.
constexpr std::uint16_t COMMAND_MODE_BITS = 0xC000;
// Drive type code (0 = module not used).
constexpr std::uint16_t DRIVE_TYPE_BITS = 0x003F;
// Two drives instead of one.
constexpr std::uint16_t TWO_DRIVES_BIT = 0x0040;
// Drive monitoring off.
constexpr std::uint16_t MONITORING_OFF_BIT = 0x0080;

// --- Bits of FAULT_REG(k) ---
// Fault of output 1 (0) or 2 (1).
constexpr std::uint16_t OUTPUT_FAULT_BIT(int output) {
    return static_cast<std::uint16_t>(0x0001 << output);
}
// Module 0: fault of command signal 1 (0) or 2 (1).
constexpr std::uint16_t COMMAND_SIGNAL_FAULT_BIT(int i) {
    return static_cast<std::uint16_t>(0x0004 << i);
}
// Fault of input 1..5 (0..4); input 5's sits in the high byte.
constexpr std::uint16_t INPUT_FAULT_BIT(int input) {
    return static_cast<std::uint16_t>(input < 4 ? 0x0010 << input : 0x0100);
}

// --- Bits of INPUT_REG(k) ---
// State of input 1..5 (0..4).
constexpr std::uint16_t INPUT_BIT(int input) {
    return static_cast<std::uint16_t>(0x0001 << input);
}
// Module 0: state of command signal 1 (0) or 2 (1).
constexpr std::uint16_t COMMAND_SIGNAL_BIT(int i) {
    return static_cast<std::uint16_t>(0x0100 << i);
}
// Module 0: the U inputs "Пуск U" (0) and "Стоп U" (1).
constexpr std::uint16_t U_INPUT_BIT(int i) {
    return static_cast<std::uint16_t>(0x1000 << i);
}

// --- Bits of OUTPUT_REG(k) ---
// State of output 1 (0) or 2 (1).
constexpr std::uint16_t OUTPUT_BIT(int output) {
    return static_cast<std::uint16_t>(0x0001 << output);
}
// Module 0: summary relay 1..4 (0..3); relay 1 is "Пуск".
constexpr std::uint16_t RELAY_BIT(int i) {
    return static_cast<std::uint16_t>(0x0100 << i);
}

// --- Bits of the masks ---
// The start-source boxes: modules 0..9 and the master's command input.
constexpr std::uint16_t START_MASK_BITS = 0x07FF;
// The start-source box of the master unit's command-signal input ("Вход командного сигнала").
constexpr std::uint16_t START_MASK_COMMAND_BIT = 0x0400;
// The blocking boxes: modules 0..9.
constexpr std::uint16_t BLOCK_MASK_BITS = 0x03FF;

// Faults, inputs and the module count belong to the controller; every other register may be
// written.
constexpr bool isWritable(int reg) {
    const bool status = reg < FIRST_COMMON_REG &&
                        (reg % MODULE_REGS == FAULT_REG(0) || reg % MODULE_REGS == INPUT_REG(0));
    return reg != MODULE_COUNT_REG && !status;
}

// The run and the service command registers carry the operator's actions, not settings: they
// are written only when a command button was pressed, and never travel with a file.
constexpr bool isCommandRegister(int reg) {
    return reg == RUN_CMD_REG || reg == SERVICE_CMD_REG;
}

// The addresses as the controller documents them.
static_assert(CONFIG_REG(1) == 8 && DELAY_OFF_2(9) == 79);
static_assert(NET_ADDRESS_REG == 80 && PANEL_REG == 84 && MODULE_COUNT_REG == 85);
static_assert(FIRMWARE_REG == 86 && RUN_CMD_REG == 94 && SERVICE_CMD_REG == 95);
static_assert(START_MASK_REG(0) == 96 && BLOCK_MASK_REG(0) == 106 && CONTROLLER_REG_COUNT == 116);

}  // namespace zarvo
