// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

#include "image/register_image.h"

namespace zarvo {

// A drive type as the module's list `Ut_k` offers it: the code stored in bits 0-5 of the
// module's configuration byte and the item text, whose first three digits are the code.
struct DriveType {
    std::uint8_t code;
    const char* text;  // UTF-8
};

constexpr int DRIVE_TYPE_COUNT = 23;
constexpr std::uint8_t NO_TYPE_INDEX = 255;  // TypeIndexOf for a code without an item

extern const std::array<DriveType, DRIVE_TYPE_COUNT> DRIVE_TYPE_TABLE;

// Drive type code of module k in an image (DRIVE_TYPE_BITS of CONFIG_REG(k)); 0 is "not used".
constexpr int driveTypeCodeOf(const Image& image, int k) {
    return image[lowByteOf(CONFIG_REG(k))] & DRIVE_TYPE_BITS;
}

// Type code of list item `index`; 0 (drive not used) for an index outside the list.
std::uint8_t TypeCodeOf(int index);
// List item of type `code`; NO_TYPE_INDEX for a code the list lacks (41 of the 64 codes).
std::uint8_t TypeIndexOf(int code);

// A line speed, by its index in the speed lists `SPD` (NET_SPEED_REG) and `PCSPD`: the baud
// rate, whose decimal is the item text, and the exchange interval at that speed, long enough
// for a 116-register reply.
struct LineSpeed {
    int baud;
    int intervalMs;
};
constexpr int LINE_SPEED_COUNT = 7;
extern const std::array<LineSpeed, LINE_SPEED_COUNT> LINE_SPEEDS;
// Index of `baud` in LINE_SPEEDS, -1 when not listed.
int speedIndexOf(int baud);

// Item texts in list order: the stored value of an item is its position.
QStringList driveTypeItems();     // `Ut_k`
QStringList networkSpeedItems();  // `SPD` (the controller's port) and `PCSPD` (ours)
QStringList panelTypeItems();     // `PANEL`

}  // namespace zarvo
