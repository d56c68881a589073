// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "image/register_map.h"

namespace zarvo::fuzz {

// The bits of each register that some control of the window may change, written down from
// the register map alone: the fuzz oracle's own model, apart from the field table and the
// bindings it checks. A write that changes other bits than these (a load aside) is a write
// nobody asked for. A test holds it equal to what the field table's controls collect.
inline std::array<std::uint16_t, CONTROLLER_REG_COUNT> operatorBits() {
    std::array<std::uint16_t, CONTROLLER_REG_COUNT> bits{};
    for (int k = 0; k < MODULE_COUNT; ++k) {
        std::uint16_t config =
            CONTACT_MODE_BITS | DRIVE_TYPE_BITS | TWO_DRIVES_BIT | MONITORING_OFF_BIT;
        for (int i = 0; i < 4; ++i) config |= RELAY_OPTION_OFF_BIT(i);
        std::uint16_t outputs = OUTPUT_BIT(0) | OUTPUT_BIT(1);
        if (k == 0) {
            config |= COMMAND_MODE_BITS;
            for (int i = 0; i < 4; ++i) outputs |= RELAY_BIT(i);
        }
        bits[CONFIG_REG(k)] = config;
        bits[OUTPUT_REG(k)] = outputs;
        for (int output = 0; output < 2; ++output) {
            bits[DELAY_ON(k, output)] = 0xFFFF;
            bits[DELAY_OFF(k, output)] = 0xFFFF;
        }
        bits[START_MASK_REG(k)] = START_MASK_BITS;
        bits[BLOCK_MASK_REG(k)] = BLOCK_MASK_BITS;
    }
    // The network settings and the panel: a number or a list index; the edit field's and the
    // list's own high byte is cleared.
    for (int reg : {NET_ADDRESS_REG, NET_SPEED_REG, NET_PARITY_REG, NET_TIMEOUT_REG, PANEL_REG})
        bits[reg] = 0xFFFF;
    return bits;
}

// The registers an upload may write, from the register map alone: not the controller's own
// faults and inputs, nor its count of modules.
inline bool mayWrite(int reg) {
    for (int k = 0; k < MODULE_COUNT; ++k)
        if (reg == FAULT_REG(k) || reg == INPUT_REG(k)) return false;
    return reg != MODULE_COUNT_REG;
}

}  // namespace zarvo::fuzz
