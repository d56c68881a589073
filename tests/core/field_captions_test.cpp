// SPDX-License-Identifier: GPL-3.0-or-later
// The words of the fields: every row has its caption, description and place; the places, the
// module names, the value words and the map a firmware polls.
#include <gtest/gtest.h>

#include <QSet>
#include <map>
#include <set>

#include "image/field_captions.h"
#include "image/field_codec.h"
#include "image/list_items.h"
#include "support/case_name.h"

namespace zarvo {
namespace {

// Checks the wording shown for the fields of the table, both against the table's own data and
// against fixed Russian strings. The first two tests walk all rows of fieldTable(), so a new row
// is held to the same rules without being listed here. Locations and map sizes come from case
// tables run through parameterized fixtures. The value tests start from an all-zero image, write
// raw registers and read them back as words. The kinds accepted here must give one caption per
// choice, and a row of another kind must give none.
bool hasCaptionedChoices(const FieldDesc& f) {
    switch (f.kind) {
        case FieldKind::RadioGroup:
        case FieldKind::DriveTypeList:
        case FieldKind::IndexList:
        case FieldKind::MaskBoxes:
            return true;
        default:
            return false;
    }
}

TEST(FieldWords, EveryRowHasItsCaptionDescriptionPlaceAndChoices) {
    for (const FieldDesc& f : fieldTable()) {
        const FieldWords w = wordsOf(f);
        SCOPED_TRACE(controlName(f).toStdString());
        EXPECT_FALSE(w.caption.isEmpty());
        EXPECT_TRUE(w.description.endsWith(u'.')) << w.description.toStdString();
        EXPECT_GE(w.description.size(), 20) << "a sentence, not a word";
        // Only the module state lamp stands on the panel itself, outside every group box.
        EXPECT_EQ(w.group.isEmpty(), f.id == FieldId::STATE);
        // Only the radio groups the window shows without a caption of their own lack a label.
        EXPECT_EQ(w.label.isEmpty(), f.id == FieldId::DRIVES || f.id == FieldId::PARITY);
        // A fault lamp is located by its fault register, the other kinds by their value register.
        // Only the start is compared because bits and a fault part may follow; the FieldLocations
        // rows compare whole strings.
        EXPECT_TRUE(fieldLocation(f).startsWith(
            QStringLiteral("рег. %1").arg(f.kind == FieldKind::FaultLamp ? f.faultReg : f.reg)));
        const QStringList choices = choiceCaptions(f);
        EXPECT_EQ(choices.size(), hasCaptionedChoices(f) ? f.choiceCount : 0);
        // A set drops duplicates, so equal sizes mean that no two choices share a caption. A row
        // without captions passes as 0 == 0.
        EXPECT_EQ(QSet<QString>(choices.begin(), choices.end()).size(), choices.size());
    }
}

// Copied sentences are the usual slip of a table of words: within one module no two fields
// say the same.
TEST(FieldWords, NoTwoFieldsOfAModuleShareACaptionOrADescription) {
    // Keyed by module, because the same field recurs with the same words in other modules.
    std::map<int, std::set<QString>> captions, descriptions;
    for (const FieldDesc& f : fieldTable()) {
        const FieldWords w = wordsOf(f);
        // insert().second is false when the caption is already in this module's set.
        EXPECT_TRUE(captions[f.module].insert(w.caption).second) << w.caption.toStdString();
        EXPECT_TRUE(descriptions[f.module].insert(w.description).second)
            << w.description.toStdString();
    }
}

struct LocationCase {
    const char* name;
    FieldId id;
    int module;
    const char* location;
};

class FieldLocations : public ::testing::TestWithParam<LocationCase> {};

TEST_P(FieldLocations, NameTheRegisterAndItsBits) {
    const LocationCase& c = GetParam();
    EXPECT_EQ(fieldLocation(fieldOf(c.id, c.module)), QString::fromUtf8(c.location));
}

// Bits are counted over the whole 16-bit register, so a field in the high byte starts at bit 8 or
// above. A field that fills its register is given without bits, and a lamp with its own fault bit
// names both places.
INSTANTIATE_TEST_SUITE_P(
    Fields, FieldLocations,
    ::testing::Values(
        LocationCase{"delay", FieldId::TD1, 3, "рег. 28"},
        LocationCase{"address", FieldId::ADR, COMMON_FIELD, "рег. 80"},
        LocationCase{"driveType", FieldId::Ut, 0, "рег. 0, биты 0–5"},
        LocationCase{"monitoring", FieldId::Cd, 2, "рег. 16, бит 7"},
        LocationCase{"contacts", FieldId::CONTACTS, 1, "рег. 8, биты 8–9"},
        LocationCase{"commandMode", FieldId::CS_MODE, 0, "рег. 0, биты 14–15"},
        LocationCase{"output", FieldId::OUT1, 3, "рег. 27, бит 0; неисправность: рег. 25, бит 0"},
        LocationCase{"input5", FieldId::IN5, 2, "рег. 18, бит 4; неисправность: рег. 17, бит 8"},
        LocationCase{"relay", FieldId::RELAY2, 0, "рег. 3, бит 9"},
        LocationCase{"state", FieldId::STATE, 1, "рег. 9"},
        LocationCase{"startMask", FieldId::FIN, 0, "рег. 96, биты 0–10"},
        LocationCase{"blockMask", FieldId::BIN, 9, "рег. 115, биты 0–9"}),
    test::CaseName());

TEST(FieldWords, ModulesAreNamedAsTheirPanels) {
    EXPECT_EQ(moduleName(0), QStringLiteral("ГЛОР-01"));
    EXPECT_EQ(moduleName(3), QStringLiteral("ГЛОР-МР №3"));
    EXPECT_EQ(moduleName(9), QStringLiteral("ГЛОР-МР №9"));
    EXPECT_EQ(moduleName(COMMON_FIELD), QStringLiteral("Общие"));
    // The boxes run by absolute module number, so module 4's field still has module 0 at box 0.
    // Box 10 follows the ten modules and stands for the command signal.
    const QStringList boxes = choiceCaptions(fieldOf(FieldId::FIN, 4));
    EXPECT_EQ(boxes[0], moduleName(0));
    EXPECT_EQ(boxes[7], moduleName(7));
    EXPECT_EQ(boxes[10], QStringLiteral("Вход командного сигнала ГЛОР-01"));
}

TEST(FieldWords, ValuesInWordsAndWhatNoChoiceNames) {
    Image image{};
    // 0x0405 sets bits 0, 2 and 10, which must come out as the captions of those three boxes, in
    // bit order and joined by commas.
    setRegisterValue(image, START_MASK_REG(2), 0x0405);
    setRegisterValue(image, CONFIG_REG(1), 0x0309);  // contact mode 3, drive type code 9
    setRegisterValue(image, FAULT_REG(4), 0x0200);
    setRegisterValue(image, RUN_CMD_REG, CMD_ON);
    EXPECT_EQ(valueWords(fieldOf(FieldId::FIN, 2), image),
              QStringLiteral("ГЛОР-01, ГЛОР-МР №2, Вход командного сигнала ГЛОР-01"));
    EXPECT_EQ(valueWords(fieldOf(FieldId::BIN, 2), image), QStringLiteral("нет"));
    // Two bits can hold 3 but only values 0 to 2 have a button, so the raw value is shown instead
    // of a caption.
    EXPECT_EQ(valueWords(fieldOf(FieldId::CONTACTS, 1), image),
              QStringLiteral("не выбрано (значение 3)"));
    EXPECT_EQ(valueWords(fieldOf(FieldId::Ut, 1), image), QStringLiteral("нет в списке (код 9)"));
    EXPECT_EQ(valueWords(fieldOf(FieldId::Ut, 0), image),
              QString::fromUtf8(DRIVE_TYPE_TABLE[0].text));
    EXPECT_EQ(valueWords(fieldOf(FieldId::DRIVES, 0), image), QStringLiteral("Один привод"));
    // The bit is inverted: the untouched zero in register 0 reads as yes.
    EXPECT_EQ(valueWords(fieldOf(FieldId::Cd, 0), image), QStringLiteral("да"));
    EXPECT_EQ(valueWords(fieldOf(FieldId::STATE, 4), image), QStringLiteral("неисправность"));
    EXPECT_EQ(valueWords(fieldOf(FieldId::STATE, 3), image), QStringLiteral("норма"));
    EXPECT_EQ(valueWords(fieldOf(FieldId::OUT1, 3), image), QStringLiteral("выкл."));
    EXPECT_EQ(valueWords(fieldOf(FieldId::PUSK, COMMON_FIELD), image),
              QStringLiteral("пуск (170)"));
    // 258 is 0x0102, so the text is right only if both bytes of the register are read.
    setRegisterValue(image, DELAY_ON_1(5), 258);
    EXPECT_EQ(valueWords(fieldOf(FieldId::TD1, 5), image), QStringLiteral("258"));
}

struct FirmwareCase {
    const char* name;
    std::uint16_t version;
    int registers;
};

class FirmwareMap : public ::testing::TestWithParam<FirmwareCase> {};

TEST_P(FirmwareMap, MasksArePolledFromMajorThreeOn) {
    Image image{};
    setRegisterValue(image, FIRMWARE_REG, GetParam().version);
    EXPECT_EQ(mapSizeFor(image).REG_CNT, GetParam().registers);
    // Each register takes two bytes of the image: 96 registers give 192 bytes, 116 give 232.
    EXPECT_EQ(mapSizeFor(image).IMG_LEN, 2 * GetParam().registers);
}

// The high byte is the major number. 0x02FF and 0x0300 are neighbours on either side of the limit,
// so a minor number of 255 must not bring in the 20 mask registers.
INSTANTIATE_TEST_SUITE_P(Versions, FirmwareMap,
                         ::testing::Values(FirmwareCase{"none", 0x0000, 96},
                                           FirmwareCase{"v2_255", 0x02FF, 96},
                                           FirmwareCase{"v3_00", 0x0300, 116},
                                           FirmwareCase{"v255_00", 0xFF00, 116}),
                         test::CaseName());

}  // namespace
}  // namespace zarvo
