// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <termios.h>

namespace zarvo::posix {

// The terminal's code of `baud`; false for a speed it has no code for.
bool speedCode(int baud, speed_t& code);
// The baud of a terminal's speed code; 0 when unknown.
int baudOf(speed_t code);

}  // namespace zarvo::posix
