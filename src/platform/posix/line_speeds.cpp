// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/line_speeds.h"

namespace zarvo::posix {

namespace {

struct Speed {
    int baud;
    speed_t code;
};
// Both lookups search this one table, so a speed added here works in both directions.
constexpr Speed SPEEDS[] = {
    {1200, B1200},     {2400, B2400},     {4800, B4800},     {9600, B9600},
    {19200, B19200},   {38400, B38400},   {57600, B57600},   {115200, B115200},
    {230400, B230400}, {460800, B460800}, {921600, B921600},
};

}  // namespace

// On false, `code` keeps what the caller had in it.
bool speedCode(int baud, speed_t& code) {
    for (const Speed& speed : SPEEDS) {
        if (speed.baud == baud) {
            code = speed.code;
            return true;
        }
    }
    return false;
}

// No entry has 0 baud, so 0 cannot be mistaken for a speed found.
int baudOf(speed_t code) {
    for (const Speed& speed : SPEEDS) {
        if (speed.code == code) return speed.baud;
    }
    return 0;
}

}  // namespace zarvo::posix
