// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <set>

#include "fuzz/control_model.h"
#include "fuzz/operator_bits.h"
#include "image/field_table.h"
#include "image/list_items.h"

namespace zarvo {
namespace {

TEST(DriveTypes, LookupsAreInverseOverTheTableAndRejectTheRest) {
    std::set<int> codes;
    for (int index = 0; index < DRIVE_TYPE_COUNT; ++index) {
        const int code = TypeCodeOf(index);
        codes.insert(code);
        EXPECT_EQ(TypeIndexOf(code), index);
        // The first three digits of an item are its code.
        EXPECT_EQ(QString::fromUtf8(DRIVE_TYPE_TABLE[index].text).left(3).toInt(), code);
    }
    EXPECT_EQ(codes.size(), 23u);
    int withoutItem = 0;
    for (int code = 0; code < 64; ++code) {
        if (!codes.count(code)) {
            EXPECT_EQ(TypeIndexOf(code), NO_TYPE_INDEX) << code;
            ++withoutItem;
        }
    }
    EXPECT_EQ(withoutItem, 41);
    EXPECT_EQ(TypeCodeOf(-1), 0);
    EXPECT_EQ(TypeCodeOf(23), 0);
    EXPECT_EQ(TypeCodeOf(255), 0);
    EXPECT_EQ(TypeIndexOf(37), 16);
    EXPECT_EQ(TypeIndexOf(9), NO_TYPE_INDEX);
}

TEST(FieldTable, ControlNamesAreUniqueAndCarryTheModuleIndex) {
    std::set<QString> names;
    int controls = 0;
    for (const FieldDesc& field : fieldTable()) {
        const int choices =
            field.kind == FieldKind::RadioGroup || field.kind == FieldKind::MaskBoxes
                ? field.choiceCount
                : 1;
        for (int c = 0; c < choices; ++c) {
            names.insert(controlName(field, choices > 1 ? c : -1));
            ++controls;
        }
    }
    EXPECT_EQ(names.size(), static_cast<std::size_t>(controls));
    for (const char* name : {"OUT1_3", "Ut_9", "R_0", "TWO_5", "FIN3_7", "FINA_0", "BIN9_0",
                             "TP2_4", "STATE_2", "RELAY4", "CSNO", "CU2", "EVEN", "VER", "PUSK"}) {
        EXPECT_TRUE(names.count(QString::fromLatin1(name))) << name;
    }
    EXPECT_FALSE(names.count("FINA_0_0"));
}

// Which bits of each byte CollectImage writes; the rest is status or uninterpreted and
// passes through.
TEST(FieldTable, CollectsExactlyTheBitsThatHaveAControl) {
    const Image bits = collectedBits();
    for (int k = 0; k < MODULE_COUNT; ++k) {
        const int b = 16 * k;
        SCOPED_TRACE(k);
        EXPECT_EQ(bits[b], k == 0 ? 0xFF : 0x3F);  // contact mode, options, master's CS mode
        EXPECT_EQ(bits[b + 1], 0xFF);              // type, drive count, monitoring
        for (int i = 2; i <= 5; ++i) EXPECT_EQ(bits[b + i], 0) << i;     // faults, inputs
        EXPECT_EQ(bits[b + 6], k == 0 ? 0x0F : 0x00);                    // relays
        EXPECT_EQ(bits[b + 7], 0x03);                                    // outputs
        for (int i = 8; i < 16; ++i) EXPECT_EQ(bits[b + i], 0xFF) << i;  // delays
    }
    for (int i = 160; i < 170; ++i) EXPECT_EQ(bits[i], 0xFF) << i;  // registers 80-84
    for (int i = 170; i < 192; ++i) EXPECT_EQ(bits[i], 0) << i;     // 85-95
    // Masks: the boxes' bits; the start-source mask has 11 boxes, the blocking mask 10.
    for (int i = 192; i < 212; ++i) EXPECT_EQ(bits[i], i % 2 == 0 ? 0x07 : 0xFF) << i;
    for (int i = 212; i < 232; ++i) EXPECT_EQ(bits[i], i % 2 == 0 ? 0x03 : 0xFF) << i;
    for (int i = 232; i < 256; ++i) EXPECT_EQ(bits[i], 0) << i;
}

// The fuzz oracle's model of what the controls may change is written from the register map
// alone; it must agree with the field table bit for bit, so that each finds the other's slip.
TEST(FieldTable, CollectsTheBitsTheFuzzOraclesModelNames) {
    const auto model = fuzz::operatorBits();
    const Image collected = collectedBits();
    for (int reg = 0; reg < CONTROLLER_REG_COUNT; ++reg) {
        const auto table =
            static_cast<std::uint16_t>(collected[highByteOf(reg)] << 8 | collected[lowByteOf(reg)]);
        EXPECT_EQ(table, model[static_cast<std::size_t>(reg)]) << "register " << reg;
        EXPECT_EQ(fuzz::mayWrite(reg), isWritable(reg)) << "register " << reg;
    }
    // Every control that collects stands, in the oracle's model, for the field's register.
    for (const FieldDesc& f : fieldTable()) {
        if (!f.collected()) continue;
        const bool several = f.kind == FieldKind::RadioGroup || f.kind == FieldKind::MaskBoxes;
        for (int choice = several ? 0 : -1; choice < (several ? f.choiceCount : 0); ++choice) {
            const QString name = controlName(f, choice);
            EXPECT_EQ(fuzz::registerOfControl(name), f.reg) << name.toStdString();
        }
    }
}

}  // namespace
}  // namespace zarvo
