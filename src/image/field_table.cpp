// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/field_table.h"

#include <QtGlobal>
#include <limits>

#include "image/list_items.h"

namespace zarvo {

namespace {

// Builds one row per register field of the window and answers questions about those rows. The
// first call of fieldTable runs buildTable, where TableBuilder appends the rows, and keeps the
// vector; fieldOf and collectedBits walk that same vector. The order of the add calls is the order
// of the rows, so moving a call moves the field. isControllerStatus, controlName and
// FieldDesc::shift need just the row they are given.
constexpr std::uint16_t LOW_BYTE = 0x00FF;
constexpr std::uint16_t HIGH_BYTE = 0xFF00;
constexpr std::uint16_t WHOLE = 0xFFFF;
constexpr std::int32_t ANY_MIN = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t ANY_MAX = std::numeric_limits<std::int32_t>::max();

class TableBuilder {
public:
    std::vector<FieldDesc> rows;

    // The returned reference points into rows and may dangle once the next add makes the vector
    // grow, so a caller finishes its row before adding another. Members the caller leaves alone
    // keep their defaults; with collectMask and clearMask both at 0 the field is display-only.
    FieldDesc& add(FieldId id, FieldKind kind, const char* name, int module, bool suffixed, int reg,
                   std::uint16_t mask) {
        FieldDesc row{};
        row.id = id;
        row.kind = kind;
        row.name = name;
        row.module = module;
        row.suffixed = suffixed;
        row.reg = reg;
        row.mask = mask;
        rows.push_back(row);
        return rows.back();
    }

    void common() {
        const int m = COMMON_FIELD;
        add(FieldId::PUSK, FieldKind::CommandLamp, "PUSK", m, false, RUN_CMD_REG, WHOLE);
        FieldDesc& panel =
            add(FieldId::PANEL, FieldKind::IndexList, "PANEL", m, false, PANEL_REG, WHOLE);
        // The index takes the low byte and the high byte is stored as 0, so item 2 becomes 0x0002.
        panel.collectMask = LOW_BYTE;
        panel.clearMask = HIGH_BYTE;
        panel.choiceCount = 4;
        panel.openListGuard = true;
        FieldDesc& adr =
            add(FieldId::ADR, FieldKind::NumberEdit, "ADR", m, false, NET_ADDRESS_REG, WHOLE);
        adr.collectMask = LOW_BYTE;
        adr.clearMask = HIGH_BYTE;
        adr.minValue = 1;
        adr.maxValue = 127;
        FieldDesc& spd =
            add(FieldId::SPD, FieldKind::IndexList, "SPD", m, false, NET_SPEED_REG, WHOLE);
        spd.collectMask = LOW_BYTE;
        spd.clearMask = HIGH_BYTE;
        spd.choiceCount = LINE_SPEED_COUNT;
        FieldDesc& del =
            add(FieldId::DEL, FieldKind::NumberEdit, "DEL", m, false, NET_TIMEOUT_REG, WHOLE);
        // The upper limit 5000 is 0x1388 and needs both bytes, so no bits are left to clear.
        del.collectMask = WHOLE;
        del.minValue = 1;
        del.maxValue = 5000;
        FieldDesc& parity = add(FieldId::PARITY, FieldKind::RadioGroup, "NOPAR/ODD/EVEN", m, false,
                                NET_PARITY_REG, WHOLE);
        parity.collectMask = LOW_BYTE;
        parity.clearMask = HIGH_BYTE;
        parity.choiceCount = 3;
        parity.buttons = {"NOPAR", "ODD", "EVEN"};
        add(FieldId::VER, FieldKind::VersionLabel, "VER", m, false, FIRMWARE_REG, WHOLE);
    }

    void module(int k) {
        // One register serves several fields whose masks do not overlap: 0x003F, 0x0040, 0x0080,
        // 0x0300 and 0x0400 to 0x2000. The remaining 0xC000 is used by masterUnit for module 0 and
        // belongs to no field in the other modules.
        const int config = CONFIG_REG(k);

        FieldDesc& type =
            add(FieldId::Ut, FieldKind::DriveTypeList, "Ut", k, true, config, DRIVE_TYPE_BITS);
        type.collectMask = DRIVE_TYPE_BITS;
        type.choiceCount = DRIVE_TYPE_COUNT;
        type.openListGuard = true;
        FieldDesc& drives =
            add(FieldId::DRIVES, FieldKind::RadioGroup, "ONE/TWO", k, true, config, TWO_DRIVES_BIT);
        drives.collectMask = drives.mask;
        drives.choiceCount = 2;
        drives.buttons = {"ONE", "TWO"};
        FieldDesc& monitoring =
            add(FieldId::Cd, FieldKind::CheckBox, "Cd", k, true, config, MONITORING_OFF_BIT);
        monitoring.collectMask = monitoring.mask;
        monitoring.inverted = true;
        FieldDesc& contacts = add(FieldId::CONTACTS, FieldKind::RadioGroup, "R/NZ/NO", k, true,
                                  config, CONTACT_MODE_BITS);
        // The mask 0x0300 starts at bit 8, so button NO, with index 2, stands for 0x0200.
        contacts.collectMask = contacts.mask;
        contacts.choiceCount = 3;
        contacts.buttons = {"R", "NZ", "NO"};
        static const char* const options[] = {"O1", "O2", "O3", "O4"};
        for (int i = 0; i < 4; ++i) {
            // The name, the FieldId and the bit all follow from i, so options must keep the enum's
            // order; i = 2 gives O3 and 0x1000.
            FieldDesc& option = add(familyMember(FieldId::O1, i), FieldKind::CheckBox, options[i],
                                    k, true, config, RELAY_OPTION_OFF_BIT(i));
            option.collectMask = option.mask;
            option.inverted = true;
        }
        static const char* const delays[] = {"TD1", "TP1", "TD2", "TP2"};
        // Same order as delays and as the FieldId run from TD1: on and off alternate, output 1
        // first. For k = 3 these are registers 28, 29, 30 and 31.
        const int delayRegs[] = {DELAY_ON_1(k), DELAY_OFF_1(k), DELAY_ON_2(k), DELAY_OFF_2(k)};
        for (int i = 0; i < 4; ++i) {
            FieldDesc& delay = add(familyMember(FieldId::TD1, i), FieldKind::NumberEdit, delays[i],
                                   k, true, delayRegs[i], WHOLE);
            delay.collectMask = WHOLE;
            delay.minValue = ANY_MIN;
            delay.maxValue = ANY_MAX;
        }
        static const char* const outs[] = {"OUT1", "OUT2"};
        for (int i = 0; i < 2; ++i) {
            FieldDesc& out = add(familyMember(FieldId::OUT1, i), FieldKind::ThreeStateLamp, outs[i],
                                 k, true, OUTPUT_REG(k), OUTPUT_BIT(i));
            // Unlike an input's state, an output's state can be written, so this lamp has
            // collected bits.
            out.collectMask = out.mask;
            out.faultReg = FAULT_REG(k);
            out.faultMask = OUTPUT_FAULT_BIT(i);
        }
        static const char* const ins[] = {"IN1", "IN2", "IN3", "IN4", "IN5"};
        for (int i = 0; i < 5; ++i) {
            FieldDesc& in = add(familyMember(FieldId::IN1, i), FieldKind::ThreeStateLamp, ins[i], k,
                                true, INPUT_REG(k), INPUT_BIT(i));
            // There is no collectMask, as INPUT_REG belongs to the controller. State and fault
            // masks do not run in parallel: IN5 has state bit 0x0010 but fault bit 0x0100.
            in.faultReg = FAULT_REG(k);
            in.faultMask = INPUT_FAULT_BIT(i);
        }
        // The mask is 0 because the lamp goes by its fault bits alone; shift() gives 16 for such a
        // row.
        FieldDesc& state =
            add(FieldId::STATE, FieldKind::FaultLamp, "STATE", k, true, FAULT_REG(k), 0);
        state.faultReg = FAULT_REG(k);
        state.faultMask = WHOLE;
        FieldDesc& start =
            add(FieldId::FIN, FieldKind::MaskBoxes, "FIN", k, true, START_MASK_REG(k), WHOLE);
        start.collectMask = START_MASK_BITS;  // bits past the boxes are kept
        start.choiceCount = 11;
        FieldDesc& block =
            add(FieldId::BIN, FieldKind::MaskBoxes, "BIN", k, true, BLOCK_MASK_REG(k), WHOLE);
        block.collectMask = BLOCK_MASK_BITS;
        block.choiceCount = 10;
        if (k == 0) masterUnit();
    }

    // The master unit's command-signal inputs and summary relays (module 0's block only).
    void masterUnit() {
        FieldDesc& mode = add(FieldId::CS_MODE, FieldKind::RadioGroup, "CSR/CSNZ/CSNO", 0, false,
                              CONFIG_REG(0), COMMAND_MODE_BITS);
        mode.collectMask = mode.mask;
        mode.choiceCount = 3;
        mode.buttons = {"CSR", "CSNZ", "CSNO"};
        static const char* const relays[] = {"RELAY1", "RELAY2", "RELAY3", "RELAY4"};
        for (int i = 0; i < 4; ++i) {
            FieldDesc& relay = add(familyMember(FieldId::RELAY1, i), FieldKind::TwoStateLamp,
                                   relays[i], 0, false, OUTPUT_REG(0), RELAY_BIT(i));
            relay.collectMask = relay.mask;
        }
        static const char* const commandSignals[] = {"CS1", "CS2"};
        for (int i = 0; i < 2; ++i) {
            // The state bits start at 0x0100 in INPUT_REG(0), the fault bits at 0x0004 in
            // FAULT_REG(0).
            FieldDesc& cs = add(familyMember(FieldId::CS1, i), FieldKind::ThreeStateLamp,
                                commandSignals[i], 0, false, INPUT_REG(0), COMMAND_SIGNAL_BIT(i));
            cs.faultReg = FAULT_REG(0);
            cs.faultMask = COMMAND_SIGNAL_FAULT_BIT(i);
        }
        add(FieldId::CU1, FieldKind::TwoStateLamp, "CU1", 0, false, INPUT_REG(0), U_INPUT_BIT(0));
        add(FieldId::CU2, FieldKind::TwoStateLamp, "CU2", 0, false, INPUT_REG(0), U_INPUT_BIT(1));
    }
};

std::vector<FieldDesc> buildTable() {
    TableBuilder builder;
    builder.common();
    // Each module gives 22 rows; with the 7 common rows and the master unit's 9 the table has 236.
    for (int k = 0; k < MODULE_COUNT; ++k) builder.module(k);
    return builder.rows;
}

}  // namespace

// Counts the clear bits below the mask: 0x0300 gives 8, 0x0001 gives 0. The bound of 16 ends the
// loop for an empty mask.
int FieldDesc::shift() const {
    int s = 0;
    while (s < 16 && (mask >> s & 1u) == 0) ++s;
    return s;
}

bool isControllerStatus(const FieldDesc& field) {
    // There is no default label, so a compiler that checks enum switches can report a new kind
    // left out here. The last return serves a value outside the enumerators.
    switch (field.kind) {
        case FieldKind::ThreeStateLamp:
        case FieldKind::TwoStateLamp:
        case FieldKind::FaultLamp:
        case FieldKind::CommandLamp:
        case FieldKind::VersionLabel:
            return true;
        case FieldKind::CheckBox:
        case FieldKind::RadioGroup:
        case FieldKind::DriveTypeList:
        case FieldKind::IndexList:
        case FieldKind::NumberEdit:
        case FieldKind::MaskBoxes:
            return false;
    }
    return false;
}

const std::vector<FieldDesc>& fieldTable() {
    // Built on the first call and not changed afterwards, so the row references that fieldOf hands
    // out stay valid.
    static const std::vector<FieldDesc> table = buildTable();
    return table;
}

const FieldDesc& fieldOf(FieldId id, int module) {
    for (const FieldDesc& field : fieldTable()) {
        if (field.id == id && field.module == module) return field;
    }
    // qFatal does not return, which is why no return statement follows.
    qFatal("no field %d of module %d", static_cast<int>(id), module);
}

Image collectedBits() {
    Image bits{};
    for (const FieldDesc& field : fieldTable()) {
        // Bits stored as 0 count as written too. Several fields can share a register, so each adds
        // its bits with OR: CONFIG_REG ends as 0xFFFF for module 0 and as 0x3FFF for the others.
        const std::uint16_t written = field.collectMask | field.clearMask;
        bits[static_cast<std::size_t>(highByteOf(field.reg))] |=
            static_cast<std::uint8_t>(written >> 8);
        bits[static_cast<std::size_t>(lowByteOf(field.reg))] |=
            static_cast<std::uint8_t>(written & 0xFF);
    }
    return bits;
}

QString controlName(const FieldDesc& field, int choice) {
    QString name;
    // The choice indexes the buttons array directly, so for a radio group it must stay below
    // choiceCount; -1 gives the group's own name, such as R/NZ/NO_3.
    if (field.kind == FieldKind::RadioGroup && choice >= 0) {
        name = QString::fromLatin1(field.buttons[static_cast<std::size_t>(choice)]);
    } else if (field.kind == FieldKind::MaskBoxes && choice >= 0) {
        name = QString::fromLatin1(field.name) +
               (choice < 10 ? QChar(u'0' + choice) : QChar(u'A' + choice - 10));
    } else {
        name = QString::fromLatin1(field.name);
    }
    if (field.suffixed) name += QStringLiteral("_%1").arg(field.module);
    return name;
}

}  // namespace zarvo
