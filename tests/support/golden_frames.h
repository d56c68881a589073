// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace zarvo::test::golden {

// The frames the tests hold the line to, byte by byte as they travel (CRC low byte first).
// They are written out, not built: the bytes are what is tested.

// Read of 96 registers from address 1.
const std::vector<std::uint8_t> READ_96 = {0x01, 0x03, 0x00, 0x00, 0x00, 0x60, 0x45, 0xE2};
// Read of 116 registers from address 1.
const std::vector<std::uint8_t> READ_116 = {0x01, 0x03, 0x00, 0x00, 0x00, 0x74, 0x45, 0xED};
// Read of 96 registers from address 247.
const std::vector<std::uint8_t> READ_96_AT_247 = {0xF7, 0x03, 0x00, 0x00, 0x00, 0x60, 0x51, 0x74};
// Write of 15 into register 20 (module 2's switch-on delay 1) at address 1.
const std::vector<std::uint8_t> WRITE_20_15 = {0x01, 0x06, 0x00, 0x14, 0x00, 0x0F, 0x89, 0xCA};
// Write of the fire-alarm reset (170) into the service command register 95 at address 1.
const std::vector<std::uint8_t> RESET_95 = {0x01, 0x06, 0x00, 0x5F, 0x00, 0xAA, 0x39, 0xA7};
// Write of the factory restore (85) into the service command register 95 at address 1.
const std::vector<std::uint8_t> RESTORE_95 = {0x01, 0x06, 0x00, 0x5F, 0x00, 0x55, 0x79, 0xE7};
// Write of start (170) and of stop (85) into the run command register 94 at address 1.
const std::vector<std::uint8_t> START_94 = {0x01, 0x06, 0x00, 0x5E, 0x00, 0xAA, 0x68, 0x67};
const std::vector<std::uint8_t> STOP_94 = {0x01, 0x06, 0x00, 0x5E, 0x00, 0x55, 0x28, 0x27};
// Exception reply to a write from address 1: illegal data address.
const std::vector<std::uint8_t> WRITE_REFUSED = {0x01, 0x86, 0x02, 0xC3, 0xA1};
// Exception reply to a read from address 1: illegal data address.
const std::vector<std::uint8_t> READ_REFUSED = {0x01, 0x83, 0x02, 0xC0, 0xF1};

}  // namespace zarvo::test::golden
