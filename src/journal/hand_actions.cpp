// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/hand_actions.h"

#include "image/field_captions.h"
#include "image/field_table.h"

namespace zarvo {

namespace {

// The output or relay lamps the operator switches, by register and bit.
const FieldDesc* switchedField(int reg, std::uint16_t bit) {
    // The mask must equal the single bit exactly, so a wider field never matches. The relay test
    // is a range over the enumerators and relies on RELAY1 to RELAY4 staying in sequence.
    for (const FieldDesc& f : fieldTable()) {
        const bool switched = f.id == FieldId::OUT1 || f.id == FieldId::OUT2 ||
                              (f.id >= FieldId::RELAY1 && f.id <= FieldId::RELAY4);
        if (switched && f.reg == reg && f.mask == bit) return &f;
    }
    return nullptr;
}

}  // namespace

// Goes bit by bit because one change may cover several lamps: for two switched bits, bits 0x0003
// with value 0x0001 adds bit 0 and removes bit 1.
void HandActions::settingChanged(int reg, std::uint16_t bits, std::uint16_t value) {
    for (int b = 0; b < 16; ++b) {
        const auto bit = static_cast<std::uint16_t>(1u << b);
        if ((bits & bit) == 0 || switchedField(reg, bit) == nullptr) continue;
        if ((value & bit) != 0)
            on_.insert({reg, bit});
        else
            on_.erase({reg, bit});
    }
}

QStringList HandActions::stillOn(const Image& device, int length) const {
    QStringList names;
    for (const FieldDesc& f : fieldTable()) {
        if (on_.count({f.reg, f.mask}) == 0 || lowByteOf(f.reg) >= length) continue;
        // A bit the controller reports as off is left out here but stays in `on_`, so it is named
        // again if a later image shows it set.
        if ((registerValue(device, f.reg) & f.mask) == 0) continue;
        names << moduleName(f.module) + QStringLiteral(" · ") + wordsOf(f).caption;
    }
    return names;
}

}  // namespace zarvo
