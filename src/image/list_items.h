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
constexpr std::uint8_t DRIVE_TYPE_BITS = 0x3F;

extern const std::array<DriveType, DRIVE_TYPE_COUNT> DRIVE_TYPE_TABLE;

// Drive type code of module k in an image: bits 0-5 of byte 16k+1; 0 is "not used".
constexpr int driveTypeCodeOf(const Image& image, int k) {
    return image[16 * k + 1] & DRIVE_TYPE_BITS;
}

// Type code of list item `index`; 0 (drive not used) for an index outside the list.
std::uint8_t TypeCodeOf(int index);
// List item of type `code`; NO_TYPE_INDEX for a code the list lacks (41 of the 64 codes).
std::uint8_t TypeIndexOf(int code);

// Item texts in list order: the stored value of an item is its position.
QStringList driveTypeItems();     // `Ut_k`
QStringList networkSpeedItems();  // `SPD` (the controller's port) and `PCSPD` (ours)
QStringList panelTypeItems();     // `PANEL`

}  // namespace zarvo
