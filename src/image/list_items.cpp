// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/list_items.h"

namespace zarvo {

// Holds the lists' texts and converts between an item's position and the value behind it. Drive
// types need the conversion because their codes have gaps: position 9 holds code 11. TypeCodeOf,
// TypeIndexOf and driveTypeItems read the same table, so their positions agree. For speeds and
// panel types the position itself is stored, so reordering those items would change the meaning of
// stored values.
const std::array<DriveType, DRIVE_TYPE_COUNT> DRIVE_TYPE_TABLE{{
    {0, "000 не используется (отключен)"},
    {1, "001 пожарные насосы"},
    {2, "002 пожарная задвижка"},
    {3, "003 насос подкачки"},
    {4, "004 вентилятор"},
    {5, "005 реверсивный клапан"},
    {6, "006 электромеханический клапан"},
    {7, "007 электромагнитный клапан"},
    {8, "008 вентилятор с калорифером"},
    {11, "011 фрамуга"},
    {12, "012 насосы КНС"},
    {21, "021 реверсивный клапан (2х-пол.)"},
    {22, "022 фрамуга (2х-пол.)"},
    {30, "030 режим ввода-вывода"},
    {31, "031 затворы"},
    {36, "036 вентилятор НО Вх.5"},
    {37, "037 реверсивный клапан НО Вх.5"},
    {38, "038 электромеханический клапан НО Вх.5"},
    {39, "039 реверсивный клапан (2х-пол.) НО Вх.5"},
    {52, "052 вентилятор НЗ Вх.5"},
    {53, "053 реверсивный клапан НЗ Вх.5"},
    {54, "054 электромеханический клапан НЗ Вх.5"},
    {55, "055 реверсивный клапан (2х-пол.) НЗ Вх.5"},
}};

// At 1200 baud a 116-register reply (237 bytes of 10 bits) takes about 2 s on the line.
const std::array<LineSpeed, LINE_SPEED_COUNT> LINE_SPEEDS{{
    {1200, 4000},
    {2400, 2000},
    {4800, 1000},
    {9600, 500},
    {19200, 500},
    {38400, 500},
    {57600, 500},
}};

int speedIndexOf(int baud) {
    for (int i = 0; i < LINE_SPEED_COUNT; ++i) {
        if (LINE_SPEEDS[static_cast<std::size_t>(i)].baud == baud) return i;
    }
    return -1;
}

// An index outside the list, such as -1, gives the same 0 as item 0, so the result alone does not
// tell the two apart.
std::uint8_t TypeCodeOf(int index) {
    if (index < 0 || index >= DRIVE_TYPE_COUNT) return 0;
    return DRIVE_TYPE_TABLE[static_cast<std::size_t>(index)].code;
}

// Code 11 gives 9, while code 9 has no item and gives NO_TYPE_INDEX. The cast fits because
// positions end at 22.
std::uint8_t TypeIndexOf(int code) {
    for (int i = 0; i < DRIVE_TYPE_COUNT; ++i) {
        if (DRIVE_TYPE_TABLE[static_cast<std::size_t>(i)].code == code)
            return static_cast<std::uint8_t>(i);
    }
    return NO_TYPE_INDEX;
}

QStringList driveTypeItems() {
    QStringList items;
    for (const DriveType& type : DRIVE_TYPE_TABLE) items << QString::fromUtf8(type.text);
    return items;
}

QStringList networkSpeedItems() {
    QStringList items;
    for (const LineSpeed& speed : LINE_SPEEDS) items << QString::number(speed.baud);
    return items;
}

QStringList panelTypeItems() {
    // Four items for the values 0 to 3; the PANEL row's choiceCount must match their number.
    return {QString::fromUtf8("000 нет"), QString::fromUtf8("001 ПУ НЗ"),
            QString::fromUtf8("002 ПУ ВК"), QString::fromUtf8("003 ПУ КНС")};
}

}  // namespace zarvo
