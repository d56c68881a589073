// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "dat/dat_file.h"
#include "image/field_table.h"
#include "image/lamp_color.h"

namespace zarvo::dat {

// The text for a field that a shorter file does not hold.
extern const char* const NOT_IN_FILE;

// One field of an image as the window shows it, with the window's caption (field_captions.h). Every
// entry that stands for a row of the field table takes its value from that row through the field
// codec, which the window's display uses too.
struct Entry {
    const FieldDesc* field = nullptr;  // null for what no control shows (module count, raw status)
    QString key;      // stable name of the field: controlName(field), e.g. "ONE/TWO_3", "Ut_3"
    QString control;  // the control that shows the value: "Ut_3", the checked button "TWO_3"
    QString group;    // the window's group box (or a heading for the status part)
    QString caption;  // the window's caption
    QString label;    // the control that bears the caption ("Labtd1_3", "DRV_3"); may be empty
    int reg = -1;
    std::uint16_t raw = 0;  // the field's bits (the whole register where no field stands)
    QString value;          // in words, as the window shows it
    bool status = false;    // recorded by the controller, not a setting
    bool inFile = true;
    // What the control shows, by kind.
    LampColor lamp = LampColor::Gray;  // lamps
    bool checked = false;              // check boxes
    int choice = -1;                   // lists and radio groups; -1 for none
    QStringList boxes;                 // mask boxes: the names of the checked boxes
};

struct Section {
    int module = COMMON_FIELD;  // 0..9, or COMMON_FIELD for the common registers
    QString name;               // "ГЛОР-01", "ГЛОР-МР №3", "Общие"
    QString nameLabel;          // "NAME_3", "CTRL_NAME"
    bool used = true;           // modules: a drive type other than 0
    bool typeInFile = true;     // modules: the drive type register is in the file
    QString typeText;  // modules: "037 реверсивный клапан НО Вх.5", or the code
    int typeCode = 0;
    std::vector<Entry> entries;  // settings first, then what the file recorded as status
};

struct Description {
    DatFile file;
    QString firmware;  // the version text, as VER shows it
    MapSize map;       // what the exchange polls from a controller holding this image
    std::vector<Section> modules;
    Section common;
};

// The configuration in words, module by module in the window's order.
Description describe(const DatFile& file);

// What register `reg` carries, in words: "ГЛОР-МР №3: Задержка вкл. 1".
QString registerMeaning(int reg);

// "0x01A5".
QString hexValue(std::uint16_t value);

const char* lampColorName(LampColor color);  // "gray", "green", "red", "yellow"

}  // namespace zarvo::dat
