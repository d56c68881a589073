// SPDX-License-Identifier: GPL-3.0-or-later
#include "dat/dat_meaning.h"

#include <algorithm>

#include "image/field_captions.h"
#include "image/field_codec.h"
#include "image/list_items.h"

namespace zarvo::dat {

// Turns the register image of a DatFile into words, grouped as the window groups them. describe()
// builds a Section for each module and one for the common registers. A Section holds Entry values,
// made by entryOf from a row of the field table or by registerEntry for a whole register that has
// no row behind it. Decoding is left to the field codec, and an entry whose register the file
// lacks gets NOT_IN_FILE, so the zeros that pad the image are not shown as settings. hexValue,
// registerMeaning and lampColorName need no image and can be called on their own.
const char* const NOT_IN_FILE = "нет в файле";

namespace {

// zarvo-dat's own heading: what the controller recorded stands apart from the settings.
const QString STATUS_GROUP = QStringLiteral("Состояние, записанное в файле");

// The entry of a field table row, from the image through the field codec.
Entry entryOf(const FieldDesc& f, const DatFile& file) {
    const FieldWords words = wordsOf(f);
    Entry e;
    e.field = &f;
    e.key = controlName(f);
    e.control = e.key;
    e.status = isControllerStatus(f);
    // The common registers keep their own groups: the firmware version and the command stand
    // in the window's order there.
    e.group = e.status && f.module != COMMON_FIELD ? STATUS_GROUP : words.group;
    e.caption = words.caption;
    e.label = words.label;
    e.reg = f.reg;
    // A negative faultReg means the field has no fault register. A field that has one needs both
    // registers in the file, because its lamp is judged with the second as well.
    e.inFile = file.hasRegister(f.reg) && (f.faultReg < 0 || file.hasRegister(f.faultReg));
    if (!e.inFile) {
        e.value = QString::fromUtf8(NOT_IN_FILE);
        // A radio group's control names the chosen button, and without a value there is none;
        // `key` still identifies the field.
        if (f.kind == FieldKind::RadioGroup) e.control.clear();
        return e;
    }
    const Image& image = file.image;
    e.raw = fieldValue(image, f);
    e.value = valueWords(f, image);
    switch (f.kind) {
        case FieldKind::ThreeStateLamp:
        case FieldKind::TwoStateLamp:
        case FieldKind::CommandLamp:
            e.lamp = lampColorOf(image, f);
            break;
        case FieldKind::FaultLamp:
            e.lamp = lampColorOf(image, f);
            // Replaces the field's own bits set above: for a fault lamp the whole fault register
            // is the raw value of interest.
            e.raw = registerValue(image, f.faultReg);
            break;
        case FieldKind::CheckBox:
            e.checked = isCheckedIn(image, f);
            break;
        case FieldKind::RadioGroup:
            e.choice = choiceOf(image, f);
            // With no button matching the bits, `control` is left empty rather than naming a wrong
            // button. Otherwise it becomes that button's name, while `key` goes on naming the
            // whole group.
            if (e.choice < 0) {
                e.control.clear();
            } else {
                e.control = controlName(f, e.choice);
            }
            break;
        case FieldKind::DriveTypeList:
        case FieldKind::IndexList:
            // A list is a single control, so `control` keeps the field's name and only the index
            // of the item is added.
            e.choice = choiceOf(image, f);
            break;
        case FieldKind::NumberEdit:
        case FieldKind::VersionLabel:
            break;
        case FieldKind::MaskBoxes:
            for (int box = 0; box < f.choiceCount; ++box) {
                if (isMaskBoxCheckedIn(image, f, box)) e.boxes << controlName(f, box);
            }
            break;
    }
    return e;
}

// A whole register that no control shows.
Entry registerEntry(const DatFile& file, int reg, const QString& group, const QString& caption,
                    bool status) {
    // `field` stays null and `control` empty, which is how the output tells a bare register from a
    // field of the table. The key is made from the number: register 12 gives "reg12".
    Entry e;
    e.key = QStringLiteral("reg%1").arg(reg);
    e.group = group;
    e.caption = caption;
    e.reg = reg;
    e.status = status;
    e.inFile = file.hasRegister(reg);
    if (!e.inFile) {
        e.value = QString::fromUtf8(NOT_IN_FILE);
        return e;
    }
    e.raw = registerValue(file.image, reg);
    e.value = hexValue(e.raw);
    return e;
}

Section moduleSection(const DatFile& file, int k) {
    Section s;
    s.module = k;
    s.name = moduleName(k);
    s.nameLabel = QStringLiteral("NAME_%1").arg(k);
    s.typeInFile = file.hasRegister(CONFIG_REG(k));
    s.typeCode = driveTypeCodeOf(file.image, k);
    s.typeText = s.typeInFile ? valueWords(fieldOf(FieldId::Ut, k), file.image)
                              : QString::fromUtf8(NOT_IN_FILE);
    // Both tests count: a missing type register leaves the module unused whatever code was read
    // from the padded image.
    s.used = s.typeInFile && s.typeCode != 0;
    // An idle module's fields are still described: an upload writes them all the same.

    std::vector<Entry> status;
    for (const FieldDesc& f : fieldTable()) {
        // Rows are split here because only the settings are sorted below; the status entries keep
        // the table's order and are added after them.
        if (f.module != k) continue;
        Entry e = entryOf(f, file);
        (e.status ? status : s.entries).push_back(std::move(e));
    }
    // The settings in the order of the window's group boxes, each group's fields together.
    QStringList groups;
    for (const Entry& e : s.entries) {
        if (!groups.contains(e.group)) groups << e.group;
    }
    // Groups rank by where they first appear in the table, so rows of groups A, B, A come out as
    // A, A, B. The sort must be stable, or fields inside one group could change places. Output
    // that prints a heading at each change of group relies on this.
    std::stable_sort(s.entries.begin(), s.entries.end(), [&](const Entry& x, const Entry& y) {
        return groups.indexOf(x.group) < groups.indexOf(y.group);
    });
    status.push_back(registerEntry(file, FAULT_REG(k), STATUS_GROUP,
                                   QStringLiteral("Неисправности (регистр %1)").arg(FAULT_REG(k)),
                                   true));
    status.push_back(registerEntry(file, INPUT_REG(k), STATUS_GROUP,
                                   QStringLiteral("Входы (регистр %1)").arg(INPUT_REG(k)), true));
    s.entries.insert(s.entries.end(), status.begin(), status.end());
    return s;
}

Section commonSection(const DatFile& file) {
    Section s;
    s.name = moduleName(COMMON_FIELD);
    s.nameLabel = QStringLiteral("CTRL_NAME");
    // Adds the common row or rows with this id and nothing when the table has none. The order of
    // the calls below, not that of the table, sets the order of the entries.
    auto add = [&](FieldId id) {
        for (const FieldDesc& f : fieldTable()) {
            if (f.module == COMMON_FIELD && f.id == id) s.entries.push_back(entryOf(f, file));
        }
    };
    add(FieldId::ADR);
    add(FieldId::SPD);
    add(FieldId::PARITY);
    add(FieldId::DEL);
    add(FieldId::PANEL);
    Entry count =
        registerEntry(file, MODULE_COUNT_REG, moduleCountCaption(), moduleCountCaption(), true);
    // The hexadecimal text and raw value from registerEntry give way to the decoded count in
    // decimal. A register missing from the file keeps its "not in file" words instead of reading
    // as 0.
    if (count.inFile) {
        count.raw = static_cast<std::uint16_t>(moduleCountOf(file.image));
        count.value = count.raw == 0 ? QStringLiteral("0 (прошивка не сообщает)")
                                     : QString::number(count.raw);
    }
    s.entries.push_back(count);
    add(FieldId::VER);
    add(FieldId::PUSK);
    return s;
}

}  // namespace

// Only the digits pass through toUpper(), so the prefix keeps its small x: 421 is padded to "01a5"
// and gives "0x01A5".
QString hexValue(std::uint16_t value) {
    return QStringLiteral("0x") +
           QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}

Description describe(const DatFile& file) {
    Description d;
    d.file = file;
    d.firmware = file.hasRegister(FIRMWARE_REG)
                     ? versionText(registerValue(file.image, FIRMWARE_REG))
                     : QString::fromUtf8(NOT_IN_FILE);
    // Computed from the padded image, so a short file gets a map size too, even when its firmware
    // version is not in the file.
    d.map = mapSizeFor(file.image);
    for (int k = 0; k < MODULE_COUNT; ++k) d.modules.push_back(moduleSection(file, k));
    d.common = commonSection(file);
    return d;
}

QString registerMeaning(int reg) {
    const QString common = moduleName(COMMON_FIELD) + QStringLiteral(": ");
    // The module count and the service command are answered before the table is searched, so their
    // words do not depend on any row.
    if (reg == MODULE_COUNT_REG) return common + moduleCountCaption();
    if (reg == SERVICE_CMD_REG)
        return common + QStringLiteral(
                            "сервисная команда (170 — сброс сигнала ПОЖАР, "
                            "85 — восстановление заводских настроек)");
    QStringList captions;
    QString section;
    for (const FieldDesc& f : fieldTable()) {
        if (f.reg != reg) continue;
        // Each match overwrites the section, so the last one names it; this relies on rows that
        // share a register belonging to one module.
        section = moduleName(f.module);
        captions << wordsOf(f).caption;
    }
    if (captions.isEmpty()) return QStringLiteral("не используется системой");
    // Several rows may carry one caption for the same register, and it is named once, at its first
    // place.
    captions.removeDuplicates();
    return section + QStringLiteral(": ") + captions.join(QStringLiteral(", "));
}

const char* lampColorName(LampColor color) {
    switch (color) {
        case LampColor::Red:
            return "red";
        case LampColor::Green:
            return "green";
        case LampColor::Yellow:
            return "yellow";
        // Gray leaves the switch for the final return, which also covers a value outside the enum.
        // With no default, a compiler can warn about a colour added to the enum but not here.
        case LampColor::Gray:
            break;
    }
    return "gray";
}

}  // namespace zarvo::dat
