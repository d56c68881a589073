// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/field_codec.h"

#include "image/list_items.h"
#include "image/number_entry.h"

namespace zarvo {

namespace {

// One set bit of the mask is enough, and an empty mask gives false.
bool anyBit(const Image& image, int reg, std::uint16_t mask) {
    return (registerValue(image, reg) & mask) != 0;
}

// Replaces the `bits` positions of `reg` with those of `value`.
void putBits(Image& image, int reg, std::uint16_t bits, std::uint16_t value) {
    // The whole register is read first so that its other bits survive: 0x1234 with `bits` 0x00F0
    // and `value` 0x0050 becomes 0x1254.
    const auto old = registerValue(image, reg);
    setRegisterValue(image, reg, static_cast<std::uint16_t>((old & ~bits) | (value & bits)));
}

// Stores a field value (not yet shifted) in the collected bits and clears the cleared ones.
void store(Image& image, const FieldDesc& field, std::uint32_t value) {
    // Bits of the shifted value that fall outside collectMask are dropped by putBits and cannot
    // spill into neighbouring fields.
    putBits(image, field.reg, field.collectMask,
            static_cast<std::uint16_t>(value << field.shift()));
    // Done after the value, so a bit present in both masks ends as 0.
    putBits(image, field.reg, field.clearMask, 0);
}

}  // namespace

std::uint16_t fieldValue(const Image& image, const FieldDesc& field) {
    return static_cast<std::uint16_t>((registerValue(image, field.reg) & field.mask) >>
                                      field.shift());
}

LampColor lampColorOf(const Image& image, const FieldDesc& field) {
    switch (field.kind) {
        case FieldKind::ThreeStateLamp:
            // The fault is tested first because it hides the state, even when the state bit is
            // set.
            if (anyBit(image, field.faultReg, field.faultMask)) return LampColor::Yellow;
            return anyBit(image, field.reg, field.mask) ? LampColor::Red : LampColor::Green;
        case FieldKind::TwoStateLamp:
            return anyBit(image, field.reg, field.mask) ? LampColor::Red : LampColor::Green;
        case FieldKind::FaultLamp:
            return anyBit(image, field.faultReg, field.faultMask) ? LampColor::Yellow
                                                                  : LampColor::Green;
        case FieldKind::CommandLamp:
            // Compares the whole register, not its masked bits; a stop and any other value are
            // both green.
            return registerValue(image, field.reg) == CMD_ON ? LampColor::Red : LampColor::Green;
        case FieldKind::CheckBox:
        case FieldKind::RadioGroup:
        case FieldKind::DriveTypeList:
        case FieldKind::IndexList:
        case FieldKind::NumberEdit:
        case FieldKind::MaskBoxes:
        case FieldKind::VersionLabel:
            return LampColor::Gray;  // not a lamp
    }
    return LampColor::Gray;
}

LampColor lampColorOf(const Image& device, const Image& setting, const FieldDesc& field) {
    const Image& state = shownImageOf(device, setting, field);
    if (field.kind != FieldKind::ThreeStateLamp) return lampColorOf(state, field);
    // Faults are read from the controller's image even when the on/off comes from the desired one,
    // which holds settings and not reports.
    if (anyBit(device, field.faultReg, field.faultMask)) return LampColor::Yellow;
    return anyBit(state, field.reg, field.mask) ? LampColor::Red : LampColor::Green;
}

const Image& shownImageOf(const Image& device, const Image& setting, const FieldDesc& field) {
    return field.collected() ? setting : device;
}

bool isCheckedIn(const Image& image, const FieldDesc& field) {
    // The inequality flips the bit for inverted boxes: bit 0 with `inverted` true gives checked.
    return anyBit(image, field.reg, field.mask) != field.inverted;
}

bool isMaskBoxCheckedIn(const Image& image, const FieldDesc& field, int box) {
    return (registerValue(image, field.reg) >> box & 1u) != 0;
}

int choiceOf(const Image& image, const FieldDesc& field) {
    const std::uint16_t value = fieldValue(image, field);
    // Drive types are stored as codes and need a lookup to find their place in the list; for the
    // other kinds the value is the index itself.
    if (field.kind == FieldKind::DriveTypeList) {
        const std::uint8_t index = TypeIndexOf(value);
        return index == NO_TYPE_INDEX ? -1 : index;
    }
    return value < field.choiceCount ? value : -1;
}

QString textOf(const Image& image, const FieldDesc& field) {
    // The version is taken from the full register, since versionText needs both bytes.
    if (field.kind == FieldKind::VersionLabel) return versionText(registerValue(image, field.reg));
    return QString::number(fieldValue(image, field));
}

// The high byte is the major number, the low byte the minor: 0x0305 gives "3.05".
QString versionText(std::uint16_t version) {
    const int major = version >> 8;
    const int minor = version & 0xFF;
    if (major <= 2) return QString::fromUtf8("1.xx или 2.xx");
    return QStringLiteral("%1.%2").arg(major).arg(minor, 2, 10, QLatin1Char('0'));
}

bool storeLamp(Image& image, const FieldDesc& field, LampColor color) {
    switch (color) {
        case LampColor::Red:
            return storeSwitched(image, field, true);
        case LampColor::Green:
            return storeSwitched(image, field, false);
        default:  // yellow or gray: no state the operator chose
            return false;
    }
}

bool storeSwitched(Image& image, const FieldDesc& field, bool on) {
    store(image, field, on ? 1 : 0);
    return true;
}

bool storeChecked(Image& image, const FieldDesc& field, bool checked) {
    // Mirrors isCheckedIn, so a box that is stored and read back keeps its state: checked and
    // inverted stores 0.
    store(image, field, checked != field.inverted ? 1 : 0);
    return true;
}

bool storeChoice(Image& image, const FieldDesc& field, int choice) {
    // Has to precede TypeCodeOf, so that -1 from an unselected list never reaches the lookup.
    if (choice < 0 || choice >= field.choiceCount) return false;
    store(image, field,
          field.kind == FieldKind::DriveTypeList ? TypeCodeOf(choice)
                                                 : static_cast<std::uint32_t>(choice));
    return true;
}

bool storeText(Image& image, const FieldDesc& field, QStringView text) {
    const auto number = parseWholeNumber(text);
    // Both limits are inclusive, and a refusal comes before any write.
    if (!number || *number < field.minValue || *number > field.maxValue) return false;
    // High byte: the quotient by 256 truncated toward zero, so -1 stores as 0x00FF.
    const std::int32_t v = *number;
    const auto high = static_cast<std::uint32_t>(v / 256) & 0xFFu;
    // For numbers from 0 to 65535 the two bytes rebuild the plain value: 300 gives 1 and 44,
    // stored as 0x012C.
    const auto low = static_cast<std::uint32_t>(v) & 0xFFu;
    store(image, field, high << 8 | low);
    return true;
}

bool storeMaskBoxes(Image& image, const FieldDesc& field, std::uint16_t checkedBoxes) {
    // With 10 boxes the mask is 0x03FF. Higher bits of `checkedBoxes` are ignored, and those that
    // collectMask covers are written as 0.
    const auto boxes = static_cast<std::uint16_t>((1u << field.choiceCount) - 1u);
    store(image, field, checkedBoxes & boxes);
    return true;
}

}  // namespace zarvo
