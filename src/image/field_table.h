// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "image/register_image.h"

namespace zarvo {

// How a register field is shown and collected. Every field is a set of bits of one register.
enum class FieldKind : std::uint8_t {
    ThreeStateLamp,  // yellow on its fault bit, else red on its state bit, else green
    TwoStateLamp,    // red on its bit, else green
    FaultLamp,       // STATE_k: yellow while any bit of its fault register is set, else green
    CommandLamp,     // PUSK: red while its register holds the start command, else green
    CheckBox,        // one bit; `inverted` boxes are checked while the bit is 0
    RadioGroup,      // the value is the index of the checked button
    DriveTypeList,   // Ut_k: the item is TypeIndexOf(value), the value TypeCodeOf(item)
    IndexList,       // SPD, PANEL: the item index is the value
    NumberEdit,      // decimal text; collected by whole-number entry within [minValue, maxValue]
    MaskBoxes,       // one check box per register bit 0 .. choiceCount-1; higher bits kept
    VersionLabel,    // VER: firmware version text
};

// Which control a row stands for, so that a view binds its typed members without looking
// anything up by name. Families are consecutive (O1 + i, TD1 + i, IN1 + i, RELAY1 + i).
enum class FieldId : std::uint8_t {
    PUSK,
    PANEL,
    ADR,
    SPD,
    DEL,
    PARITY,
    VER,
    Ut,
    DRIVES,
    Cd,
    CONTACTS,
    O1,
    O2,
    O3,
    O4,
    TD1,
    TP1,
    TD2,
    TP2,
    OUT1,
    OUT2,
    IN1,
    IN2,
    IN3,
    IN4,
    IN5,
    STATE,
    FIN,
    BIN,
    CS_MODE,
    RELAY1,
    RELAY2,
    RELAY3,
    RELAY4,
    CS1,
    CS2,
    CU1,
    CU2,
};

constexpr int COMMON_FIELD = -1;  // `module` of the common registers

// One register field. `mask` holds the bits the field shows; its value is the register's
// bits under `mask` shifted down to bit 0. CollectImage writes the `collectMask` bits from the
// control (none for display-only fields) and `clearMask` bits as 0; it keeps every other bit.
// When the control holds no value it can store (no list item, no radio button, a text out of
// range), CollectImage keeps all of the field's bits as the image holds them, so showing any
// image and collecting it back gives it back bit for bit.
struct FieldDesc {
    FieldId id;
    FieldKind kind;
    const char* name;  // control name without the "_k" suffix: "OUT1", "Ut", "ADR", "FIN"
    int module;        // 0..9, or COMMON_FIELD
    bool suffixed;     // control names end in "_k" (false for CTRL's and the master's own)
    int reg;
    std::uint16_t mask;
    std::uint16_t collectMask = 0;
    std::uint16_t clearMask = 0;
    int faultReg = -1;  // ThreeStateLamp, FaultLamp: register of the fault bits
    std::uint16_t faultMask = 0;
    bool inverted = false;       // CheckBox stored inverted
    bool openListGuard = false;  // list left alone, in both directions, while dropped down
    std::int32_t minValue = 0;   // NumberEdit: accepted entries
    std::int32_t maxValue = 0;
    int choiceCount = 0;                   // RadioGroup buttons, IndexList items, MaskBoxes boxes
    std::array<const char*, 3> buttons{};  // RadioGroup button names, in value order

    bool collected() const { return collectMask != 0 || clearMask != 0; }
    int shift() const;  // position of the lowest bit of `mask`
};

// The field shows the controller's status: what it reports (its lamps, the running command,
// the firmware version), not a setting the operator chooses; an output's lamp is both. The
// journal records the changes of these fields as the controller's state, and zarvo-dat sets
// them apart from the settings.
bool isControllerStatus(const FieldDesc& field);

// Every register field of the window, in display order: the common registers, then the
// modules 0 to 9, the master unit's own fields after module 0's blocking mask.
const std::vector<FieldDesc>& fieldTable();

// The row of field `id` of `module` (COMMON_FIELD for the common registers); aborts for a
// field the table lacks, which is a fault of the program.
const FieldDesc& fieldOf(FieldId id, int module);

// Member `i` of a family of fields (O1 + i, TD1 + i, IN1 + i, RELAY1 + i, CS1 + i).
constexpr FieldId familyMember(FieldId first, int i) {
    return static_cast<FieldId>(static_cast<int>(first) + i);
}

// The bits of each image byte that CollectImage writes (from a control or as 0); every other
// bit passes through unchanged.
Image collectedBits();

// Object name of a field's control, e.g. "OUT1_3", "RELAY2", "ADR"; for a radio group the
// button of value `choice`, for mask boxes box `choice` ("FIN3_7", "FINA_0").
QString controlName(const FieldDesc& field, int choice = -1);

}  // namespace zarvo
