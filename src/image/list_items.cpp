#include "image/list_items.h"

namespace zarvo {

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

std::uint8_t TypeCodeOf(int index) {
    if (index < 0 || index >= DRIVE_TYPE_COUNT) return 0;
    return DRIVE_TYPE_TABLE[static_cast<std::size_t>(index)].code;
}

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
    return {"1200", "2400", "4800", "9600", "19200", "38400", "57600"};
}

QStringList panelTypeItems() {
    return {QString::fromUtf8("000 нет"), QString::fromUtf8("001 ПУ НЗ"),
            QString::fromUtf8("002 ПУ ВК"), QString::fromUtf8("003 ПУ КНС")};
}

}  // namespace zarvo
