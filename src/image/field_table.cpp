#include "image/field_table.h"

#include <limits>

#include "image/list_items.h"

namespace zarvo {

namespace {

constexpr std::uint16_t LOW_BYTE = 0x00FF;
constexpr std::uint16_t HIGH_BYTE = 0xFF00;
constexpr std::uint16_t WHOLE = 0xFFFF;
constexpr std::int32_t ANY_MIN = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t ANY_MAX = std::numeric_limits<std::int32_t>::max();

// Register bit of image byte 16k + `byteInBlock`, bit `bit`: even bytes are high bytes.
constexpr std::uint16_t blockBit(int byteInBlock, int bit) {
    return static_cast<std::uint16_t>(1u << (byteInBlock % 2 == 0 ? bit + 8 : bit));
}

constexpr FieldId id(FieldId first, int i) {
    return static_cast<FieldId>(static_cast<int>(first) + i);
}

class TableBuilder {
public:
    std::vector<FieldDesc> rows;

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
        FieldDesc& panel = add(FieldId::PANEL, FieldKind::IndexList, "PANEL", m, false, 84, WHOLE);
        panel.collectMask = LOW_BYTE;
        panel.clearMask = HIGH_BYTE;
        panel.choiceCount = 4;
        panel.openListGuard = true;
        FieldDesc& adr = add(FieldId::ADR, FieldKind::NumberEdit, "ADR", m, false, 80, WHOLE);
        adr.collectMask = LOW_BYTE;
        adr.clearMask = HIGH_BYTE;
        adr.minValue = 1;
        adr.maxValue = 127;
        FieldDesc& spd = add(FieldId::SPD, FieldKind::IndexList, "SPD", m, false, 81, WHOLE);
        spd.collectMask = LOW_BYTE;
        spd.clearMask = HIGH_BYTE;
        spd.choiceCount = 7;
        FieldDesc& del = add(FieldId::DEL, FieldKind::NumberEdit, "DEL", m, false, 83, WHOLE);
        del.collectMask = WHOLE;
        del.minValue = 1;
        del.maxValue = 5000;
        FieldDesc& parity =
            add(FieldId::PARITY, FieldKind::RadioGroup, "NOPAR/ODD/EVEN", m, false, 82, WHOLE);
        parity.collectMask = LOW_BYTE;
        parity.clearMask = HIGH_BYTE;
        parity.choiceCount = 3;
        parity.buttons = {"NOPAR", "ODD", "EVEN"};
        add(FieldId::VER, FieldKind::VersionLabel, "VER", m, false, FIRMWARE_REG, WHOLE);
    }

    void module(int k) {
        const int config = 8 * k;
        const int faults = config + 1;
        const int inputs = config + 2;
        const int outputs = config + 3;

        FieldDesc& type =
            add(FieldId::Ut, FieldKind::DriveTypeList, "Ut", k, true, config, DRIVE_TYPE_BITS);
        type.collectMask = DRIVE_TYPE_BITS;
        type.choiceCount = DRIVE_TYPE_COUNT;
        type.openListGuard = true;
        FieldDesc& drives =
            add(FieldId::DRIVES, FieldKind::RadioGroup, "ONE/TWO", k, true, config, blockBit(1, 6));
        drives.collectMask = drives.mask;
        drives.choiceCount = 2;
        drives.buttons = {"ONE", "TWO"};
        FieldDesc& monitoring =
            add(FieldId::Cd, FieldKind::CheckBox, "Cd", k, true, config, blockBit(1, 7));
        monitoring.collectMask = monitoring.mask;
        monitoring.inverted = true;
        FieldDesc& contacts = add(FieldId::CONTACTS, FieldKind::RadioGroup, "R/NZ/NO", k, true,
                                  config, blockBit(0, 0) | blockBit(0, 1));
        contacts.collectMask = contacts.mask;
        contacts.choiceCount = 3;
        contacts.buttons = {"R", "NZ", "NO"};
        static const char* const options[] = {"O1", "O2", "O3", "O4"};
        for (int i = 0; i < 4; ++i) {
            FieldDesc& option = add(id(FieldId::O1, i), FieldKind::CheckBox, options[i], k, true,
                                    config, blockBit(0, 2 + i));
            option.collectMask = option.mask;
            option.inverted = true;
        }
        static const char* const delays[] = {"TD1", "TP1", "TD2", "TP2"};
        for (int i = 0; i < 4; ++i) {
            FieldDesc& delay = add(id(FieldId::TD1, i), FieldKind::NumberEdit, delays[i], k, true,
                                   config + 4 + i, WHOLE);
            delay.collectMask = WHOLE;
            delay.minValue = ANY_MIN;
            delay.maxValue = ANY_MAX;
        }
        static const char* const outs[] = {"OUT1", "OUT2"};
        for (int i = 0; i < 2; ++i) {
            FieldDesc& out = add(id(FieldId::OUT1, i), FieldKind::ThreeStateLamp, outs[i], k, true,
                                 outputs, blockBit(7, i));
            out.collectMask = out.mask;
            out.faultReg = faults;
            out.faultMask = blockBit(3, i);
        }
        static const char* const ins[] = {"IN1", "IN2", "IN3", "IN4", "IN5"};
        for (int i = 0; i < 5; ++i) {
            FieldDesc& in = add(id(FieldId::IN1, i), FieldKind::ThreeStateLamp, ins[i], k, true,
                                inputs, blockBit(5, i));
            in.faultReg = faults;
            in.faultMask = i < 4 ? blockBit(3, 4 + i) : blockBit(2, 0);
        }
        FieldDesc& state = add(FieldId::STATE, FieldKind::FaultLamp, "STATE", k, true, faults, 0);
        state.faultReg = faults;
        state.faultMask = WHOLE;
        FieldDesc& start = add(FieldId::FIN, FieldKind::MaskBoxes, "FIN", k, true, 96 + k, WHOLE);
        start.collectMask = 0x07FF;  // bits past the boxes are kept
        start.choiceCount = 11;
        FieldDesc& block = add(FieldId::BIN, FieldKind::MaskBoxes, "BIN", k, true, 106 + k, WHOLE);
        block.collectMask = 0x03FF;
        block.choiceCount = 10;
        if (k == 0) masterUnit();
    }

    // The master unit's command-signal inputs and summary relays (module 0's block only).
    void masterUnit() {
        FieldDesc& mode = add(FieldId::CS_MODE, FieldKind::RadioGroup, "CSR/CSNZ/CSNO", 0, false, 0,
                              blockBit(0, 6) | blockBit(0, 7));
        mode.collectMask = mode.mask;
        mode.choiceCount = 3;
        mode.buttons = {"CSR", "CSNZ", "CSNO"};
        static const char* const relays[] = {"RELAY1", "RELAY2", "RELAY3", "RELAY4"};
        for (int i = 0; i < 4; ++i) {
            FieldDesc& relay = add(id(FieldId::RELAY1, i), FieldKind::TwoStateLamp, relays[i], 0,
                                   false, 3, blockBit(6, i));
            relay.collectMask = relay.mask;
        }
        static const char* const commandSignals[] = {"CS1", "CS2"};
        for (int i = 0; i < 2; ++i) {
            FieldDesc& cs = add(id(FieldId::CS1, i), FieldKind::ThreeStateLamp, commandSignals[i],
                                0, false, 2, blockBit(4, i));
            cs.faultReg = 1;
            cs.faultMask = blockBit(3, 2 + i);
        }
        add(FieldId::CU1, FieldKind::TwoStateLamp, "CU1", 0, false, 2, blockBit(4, 4));
        add(FieldId::CU2, FieldKind::TwoStateLamp, "CU2", 0, false, 2, blockBit(4, 5));
    }
};

std::vector<FieldDesc> buildTable() {
    TableBuilder builder;
    builder.common();
    for (int k = 0; k < MODULE_COUNT; ++k) builder.module(k);
    return builder.rows;
}

}  // namespace

int FieldDesc::shift() const {
    int s = 0;
    while (s < 16 && (mask >> s & 1u) == 0) ++s;
    return s;
}

const std::vector<FieldDesc>& fieldTable() {
    static const std::vector<FieldDesc> table = buildTable();
    return table;
}

Image collectedBits() {
    Image bits{};
    for (const FieldDesc& field : fieldTable()) {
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
