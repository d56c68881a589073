// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <vector>

#include "image/field_codec.h"
#include "image/list_items.h"

#include "support/case_name.h"

namespace zarvo {
namespace {

// Checks how fields map to the raw image in both directions: which bytes and bits a field covers,
// what lamps, choices and boxes show, and what storing a control changes. Tests find a row by name
// through this lookup, which ignores the module for rows without a suffix; a missing name records
// a failure and returns the first row, so the reference stays valid. Each test then fills an image
// with raw values and reads or stores through the codec. A recurring rule is that a value no
// control can name survives a store.
const FieldDesc& field(const char* name, int module = COMMON_FIELD) {
    for (const FieldDesc& f : fieldTable()) {
        if (std::strcmp(f.name, name) == 0 && (f.module == module || !f.suffixed)) return f;
    }
    ADD_FAILURE() << "no field " << name;
    return fieldTable().front();
}

using Bytes = std::vector<std::pair<int, std::uint8_t>>;

// Where each field lies in the image: the bytes and bits it shows, and a lamp's fault bits.
struct PlaceCase {
    const char* field;
    int module;
    // Pairs of byte index and value. A register lies high byte first, so register 24 takes bytes
    // 48 and 49, and its bits 0 to 5 appear as {49, 0x3F}.
    Bytes bits;
    // Empty for a field that has no fault bits.
    Bytes faultBits;
    // True where a set bit means unchecked, as for Cd and O1 to O4.
    bool inverted;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to describe the case in
// its messages.
void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << c.field << " of module " << c.module;
}

// Bytes not listed stay zero, so comparing a whole image with this one also proves that no other
// bit is touched.
Image imageOf(const Bytes& bytes) {
    Image image{};
    for (const auto& [at, value] : bytes) image[static_cast<std::size_t>(at)] = value;
    return image;
}

class FieldPlaces : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(FieldPlaces, EachFieldSitsOnItsBytesAndBits) {
    const PlaceCase& c = GetParam();
    const FieldDesc& f = field(c.field, c.module);
    Image bits{};
    // Writing the mask itself as the value lights exactly the bits the field covers.
    setRegisterValue(bits, f.reg, f.mask);
    EXPECT_EQ(bits, imageOf(c.bits));
    Image faults{};
    // A negative faultReg means there is no fault register. The image then stays zero and must
    // equal the empty list.
    if (f.faultReg >= 0) setRegisterValue(faults, f.faultReg, f.faultMask);
    EXPECT_EQ(faults, imageOf(c.faultBits));
    EXPECT_EQ(f.inverted, c.inverted);
}

// Module 3 (bytes 48 to 63, masks at 198 and 218), the master unit's own fields, the common
// registers.
INSTANTIATE_TEST_SUITE_P(
    Rows, FieldPlaces,
    ::testing::Values(
        PlaceCase{"Ut", 3, {{49, 0x3F}}, {}, false},
        PlaceCase{"ONE/TWO", 3, {{49, 0x40}}, {}, false},
        PlaceCase{"Cd", 3, {{49, 0x80}}, {}, true},
        PlaceCase{"R/NZ/NO", 3, {{48, 0x03}}, {}, false},
        PlaceCase{"O1", 3, {{48, 0x04}}, {}, true}, PlaceCase{"O2", 3, {{48, 0x08}}, {}, true},
        PlaceCase{"O3", 3, {{48, 0x10}}, {}, true}, PlaceCase{"O4", 3, {{48, 0x20}}, {}, true},
        PlaceCase{"TD1", 3, {{56, 0xFF}, {57, 0xFF}}, {}, false},
        PlaceCase{"TP1", 3, {{58, 0xFF}, {59, 0xFF}}, {}, false},
        PlaceCase{"TD2", 3, {{60, 0xFF}, {61, 0xFF}}, {}, false},
        PlaceCase{"TP2", 3, {{62, 0xFF}, {63, 0xFF}}, {}, false},
        PlaceCase{"OUT1", 3, {{55, 0x01}}, {{51, 0x01}}, false},
        PlaceCase{"OUT2", 3, {{55, 0x02}}, {{51, 0x02}}, false},
        PlaceCase{"IN1", 3, {{53, 0x01}}, {{51, 0x10}}, false},
        PlaceCase{"IN2", 3, {{53, 0x02}}, {{51, 0x20}}, false},
        PlaceCase{"IN3", 3, {{53, 0x04}}, {{51, 0x40}}, false},
        PlaceCase{"IN4", 3, {{53, 0x08}}, {{51, 0x80}}, false},
        PlaceCase{"IN5", 3, {{53, 0x10}}, {{50, 0x01}}, false},
        PlaceCase{"STATE", 3, {}, {{50, 0xFF}, {51, 0xFF}}, false},
        PlaceCase{"FIN", 3, {{198, 0xFF}, {199, 0xFF}}, {}, false},
        PlaceCase{"BIN", 3, {{218, 0xFF}, {219, 0xFF}}, {}, false},
        PlaceCase{"R/NZ/NO", 0, {{0, 0x03}}, {}, false},
        PlaceCase{"CSR/CSNZ/CSNO", 0, {{0, 0xC0}}, {}, false},
        PlaceCase{"RELAY1", 0, {{6, 0x01}}, {}, false},
        PlaceCase{"RELAY2", 0, {{6, 0x02}}, {}, false},
        PlaceCase{"RELAY3", 0, {{6, 0x04}}, {}, false},
        PlaceCase{"RELAY4", 0, {{6, 0x08}}, {}, false},
        PlaceCase{"CS1", 0, {{4, 0x01}}, {{3, 0x04}}, false},
        PlaceCase{"CS2", 0, {{4, 0x02}}, {{3, 0x08}}, false},
        PlaceCase{"CU1", 0, {{4, 0x10}}, {}, false}, PlaceCase{"CU2", 0, {{4, 0x20}}, {}, false},
        PlaceCase{"ADR", COMMON_FIELD, {{160, 0xFF}, {161, 0xFF}}, {}, false},
        PlaceCase{"SPD", COMMON_FIELD, {{162, 0xFF}, {163, 0xFF}}, {}, false},
        PlaceCase{"NOPAR/ODD/EVEN", COMMON_FIELD, {{164, 0xFF}, {165, 0xFF}}, {}, false},
        PlaceCase{"DEL", COMMON_FIELD, {{166, 0xFF}, {167, 0xFF}}, {}, false},
        PlaceCase{"PANEL", COMMON_FIELD, {{168, 0xFF}, {169, 0xFF}}, {}, false},
        PlaceCase{"VER", COMMON_FIELD, {{172, 0xFF}, {173, 0xFF}}, {}, false},
        PlaceCase{"PUSK", COMMON_FIELD, {{188, 0xFF}, {189, 0xFF}}, {}, false}),
    ::zarvo::test::CaseName());

// One register is set and the rest of the image is zero, so the colour can come only from that
// register.
struct LampCase {
    const char* lamp;
    int module;
    int reg;
    std::uint16_t value;
    LampColor expected;
};

// The value goes last because std::hex stays in force on the stream; module and register are
// printed in decimal before it.
void PrintTo(const LampCase& c, std::ostream* os) {
    *os << c.lamp << "_" << c.module << " reg " << c.reg << " = 0x" << std::hex << c.value;
}

class LampColours : public ::testing::TestWithParam<LampCase> {};

TEST_P(LampColours, FaultHidesTheStateAndStatusOnlyCountsItsOwnBits) {
    const LampCase& c = GetParam();
    Image image{};
    setRegisterValue(image, c.reg, c.value);
    EXPECT_EQ(lampColorOf(image, field(c.lamp, c.module)), c.expected);
}

// A module's registers start at 8 times its number, with faults at +1, inputs at +2 and outputs at
// +3: for module 4 these are 33, 34 and 35. PUSK compares the whole register, so 0x01AA stays
// green although its low byte is 170.
INSTANTIATE_TEST_SUITE_P(
    Rows, LampColours,
    ::testing::Values(
        // Output 1 on with its fault: yellow.
        LampCase{"OUT1", 4, 35, 0x0001, LampColor::Red},
        LampCase{"OUT1", 4, 33, 0x0001, LampColor::Yellow},
        LampCase{"STATE", 4, 33, 0x0001, LampColor::Yellow},
        LampCase{"STATE", 4, 33, 0x0200, LampColor::Yellow},  // a fault without its own lamp
        LampCase{"OUT2", 4, 33, 0x0200, LampColor::Green},
        LampCase{"STATE", 4, 35, 0xFFFF, LampColor::Green},  // outputs are not faults
        // Register 25 = 4: module 3's state only; in register 1 the master's CS1 too.
        LampCase{"STATE", 3, 25, 4, LampColor::Yellow}, LampCase{"IN1", 3, 25, 4, LampColor::Green},
        LampCase{"OUT1", 3, 25, 4, LampColor::Green}, LampCase{"CS1", 0, 1, 4, LampColor::Yellow},
        LampCase{"CS2", 0, 1, 8, LampColor::Yellow},
        LampCase{"IN5", 2, 17, 0x0100, LampColor::Yellow},
        LampCase{"IN4", 2, 17, 0x0080, LampColor::Yellow},
        LampCase{"IN5", 2, 18, 0x0010, LampColor::Red},
        // Register 2 = 0x3300: the command signals, not the inputs.
        LampCase{"CS1", 0, 2, 0x3300, LampColor::Red},
        LampCase{"CS2", 0, 2, 0x3300, LampColor::Red},
        LampCase{"CU1", 0, 2, 0x3300, LampColor::Red},
        LampCase{"CU2", 0, 2, 0x3300, LampColor::Red},
        LampCase{"IN1", 0, 2, 0x3300, LampColor::Green},
        LampCase{"IN5", 0, 2, 0x3300, LampColor::Green},
        LampCase{"CU1", 0, 1, 0xFFFF, LampColor::Green},  // two-state: never yellow
        LampCase{"RELAY1", 0, 3, 0x0500, LampColor::Red},
        LampCase{"RELAY2", 0, 3, 0x0500, LampColor::Green},
        LampCase{"RELAY3", 0, 3, 0x0500, LampColor::Red},
        LampCase{"RELAY4", 0, 3, 0xF000, LampColor::Green},
        LampCase{"PUSK", COMMON_FIELD, 94, 170, LampColor::Red},
        LampCase{"PUSK", COMMON_FIELD, 94, 85, LampColor::Green},
        LampCase{"PUSK", COMMON_FIELD, 94, 0x01AA, LampColor::Green}),
    ::zarvo::test::CaseName());

TEST(ConfigurationByte, ShowsTypeDrivesMonitoringContactsAndOptions) {
    Image image{};
    // Each module has 16 bytes, and the odd one here is the low byte of its configuration
    // register. 0xE5 is 1110 0101: the low six bits give type code 37, bit 6 gives the second
    // drive choice, and bit 7 set means monitoring is off.
    image[16 * 5 + 1] = 0xE5;
    EXPECT_EQ(choiceOf(image, field("Ut", 5)), TypeIndexOf(37));
    EXPECT_EQ(choiceOf(image, field("ONE/TWO", 5)), 1);
    EXPECT_FALSE(isCheckedIn(image, field("Cd", 5)));
    // Code 9 has no list item, so no item is selected. Bit 7 is now clear, which reads as checked.
    image[16 * 5 + 1] = 0x09;
    EXPECT_EQ(choiceOf(image, field("Ut", 5)), -1);
    EXPECT_TRUE(isCheckedIn(image, field("Cd", 5)));

    // 0x3C sets only bits 2 to 5. These are the four inverted options, all unchecked, while the
    // contact mode in bits 0 and 1 is 0.
    image[16 * 5] = 0x3C;
    EXPECT_EQ(choiceOf(image, field("R/NZ/NO", 5)), 0);
    for (const char* o : {"O1", "O2", "O3", "O4"}) EXPECT_FALSE(isCheckedIn(image, field(o, 5)));
    image[16 * 5] = 0x02;
    EXPECT_EQ(choiceOf(image, field("R/NZ/NO", 5)), 2);
    for (const char* o : {"O1", "O2", "O3", "O4"}) EXPECT_TRUE(isCheckedIn(image, field(o, 5)));
    // Mode 3 fits in the two bits but has no button, so the answer is -1 and not a neighbouring
    // choice.
    image[16 * 5] = 0x03;
    EXPECT_EQ(choiceOf(image, field("R/NZ/NO", 5)), -1);

    // The master's command signal mode sits in the top two bits: 0x80 gives 2, and 0xC0 gives 3,
    // which has no button.
    image[highByteOf(CONFIG_REG(0))] = 0x80;
    EXPECT_EQ(choiceOf(image, field("CSR/CSNZ/CSNO", 0)), 2);
    image[highByteOf(CONFIG_REG(0))] = 0xC0;
    EXPECT_EQ(choiceOf(image, field("CSR/CSNZ/CSNO", 0)), -1);
}

TEST(ConfigurationByte, CollectsFieldByFieldAndKeepsWhatNoControlNames) {
    Image image{};
    image[highByteOf(CONFIG_REG(0))] = 0xC3;  // both contact modes 3, options set (unchecked)
    // Each store may change only its own bits. Choice 1 puts 01 in bits 7 and 6, choice 0 clears
    // bits 1 and 0, and storing true leaves the inverted option bits clear, so the byte ends as
    // 0x40.
    storeChoice(image, field("CSR/CSNZ/CSNO", 0), 1);
    storeChoice(image, field("R/NZ/NO", 0), 0);
    for (const char* o : {"O1", "O2", "O3", "O4"}) storeChecked(image, field(o, 0), true);
    EXPECT_EQ(image[highByteOf(CONFIG_REG(0))], 0x40);

    image[lowByteOf(CONFIG_REG(0))] = 0xC9;  // code 9 has no item: kept while no item is selected
    // -1 means no item is selected and writes nothing, so code 9 remains. The next two stores
    // clear bits 6 and 7, turning 0xC9 into 0x09.
    storeChoice(image, field("Ut", 0), -1);
    storeChoice(image, field("ONE/TWO", 0), 0);
    storeChecked(image, field("Cd", 0), true);
    EXPECT_EQ(image[lowByteOf(CONFIG_REG(0))], 0x09);
    // A real item replaces all six type bits. Bits 6 and 7 are already clear, so the byte equals
    // the code.
    storeChoice(image, field("Ut", 0), TypeIndexOf(55));
    EXPECT_EQ(image[lowByteOf(CONFIG_REG(0))], 55);

    image[highByteOf(CONFIG_REG(1))] = 0xC3;
    // Radio groups follow the same rule as lists: without a selection the unnamed mode 3 stays,
    // and so do the neighbouring bits.
    storeChoice(image, field("R/NZ/NO", 1), -1);
    EXPECT_EQ(image[highByteOf(CONFIG_REG(1))], 0xC3);
}

struct TextCase {
    const char* field;
    // Register content before the entry. Where the text must be refused, the same number is
    // expected afterwards.
    std::uint16_t before;
    const char* text;
    std::uint16_t after;
};

// The typed text with its blanks and signs spelled out, so that every row has its own name.
std::string spelled(const char* text) {
    // An empty text would otherwise leave nothing to see between the quotes.
    if (*text == 0) return "nothing";
    std::string out;
    for (const char* c = text; *c != 0; ++c) {
        // Blanks and signs become words, so "12 " is spelled "12 blank " and stays distinct from
        // "12".
        switch (*c) {
            case ' ':
                out += " blank ";
                break;
            case '-':
                out += " minus ";
                break;
            case '+':
                out += " plus ";
                break;
            case '$':
                out += " dollar ";
                break;
            default:
                out += *c;
        }
    }
    return out;
}

// The earlier register value is part of the description because a row is told apart by it as well
// as by field and text.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.field << " '" << spelled(c.text) << "' over 0x" << std::hex << c.before;
}

class NumberEntry : public ::testing::TestWithParam<TextCase> {};

TEST_P(NumberEntry, StoresConvertedTextsInRangeAndKeepsTheRest) {
    const TextCase& c = GetParam();
    // Module 6 matters only for the delays; ADR and DEL are common fields that the lookup finds
    // under any module.
    const FieldDesc& f = field(c.field, 6);
    Image image{};
    setRegisterValue(image, f.reg, c.before);
    storeText(image, f, QString::fromUtf8(c.text));
    EXPECT_EQ(registerValue(image, f.reg), c.after) << c.field << " '" << c.text << "'";
}

// The high byte is the value divided by 256, rounded toward zero, and the low byte is its low
// eight bits. So -1 gives 0 and 0xFF, hence 0x00FF, while -300 gives 0xFF and 0xD4. The delays
// take any whole number. ADR takes 1 to 127 and DEL 1 to 5000, with rows on both sides of each
// limit. An accepted entry replaces both bytes, as 0x0105 becoming 5 shows.
INSTANTIATE_TEST_SUITE_P(
    Rows, NumberEntry,
    ::testing::Values(TextCase{"TD1", 7, "258", 0x0102}, TextCase{"TP1", 7, "-1", 0x00FF},
                      TextCase{"TD2", 7, "$FF", 0x00FF}, TextCase{"TP2", 7, "0x1234", 0x1234},
                      TextCase{"TD1", 7, "12a", 7}, TextCase{"TD1", 7, "12 ", 7},
                      TextCase{"TD1", 7, "", 7}, TextCase{"TD1", 7, "   ", 7},
                      TextCase{"TD1", 7, "70000", 0x1170},  // no range: low 16 bits
                      TextCase{"TD1", 7, "-300", 0xFFD4},   // -300 / 256 = -1 toward zero
                      TextCase{"ADR", 0x0105, " +5", 5}, TextCase{"ADR", 9, "$7F", 127},
                      TextCase{"ADR", 9, "127", 127}, TextCase{"ADR", 9, "0", 9},
                      TextCase{"ADR", 9, "128", 9}, TextCase{"ADR", 9, "abc", 9},
                      TextCase{"ADR", 0x0105, "261", 0x0105},  // out of range: kept whole
                      TextCase{"DEL", 7, "5000", 0x1388}, TextCase{"DEL", 7, "5001", 7},
                      TextCase{"DEL", 7, "0", 7}, TextCase{"DEL", 0x1234, "1", 1}),
    ::zarvo::test::CaseName());

TEST(Lists, IndexListsNameTheirItemsByTheWholeRegisterAndCollectTheLowByte) {
    Image image{};
    const FieldDesc& panel = field("PANEL");
    const FieldDesc& speed = field("SPD");
    setRegisterValue(image, PANEL_REG, 3);
    EXPECT_EQ(choiceOf(image, panel), 3);
    // The low byte alone would name item 3, but the high byte is not zero, so no item matches.
    setRegisterValue(image, PANEL_REG, 0x0103);
    EXPECT_EQ(choiceOf(image, panel), -1);
    // Storing no selection must not cut the register down to its low byte.
    storeChoice(image, panel, -1);
    EXPECT_EQ(registerValue(image, PANEL_REG), 0x0103);
    storeChoice(image, panel, 2);
    EXPECT_EQ(registerValue(image, PANEL_REG), 2);  // a chosen item sets the register whole
    // 7 is one past the last speed item, 6.
    setRegisterValue(image, NET_SPEED_REG, 7);
    EXPECT_EQ(choiceOf(image, speed), -1);
    storeChoice(image, speed, -1);
    EXPECT_EQ(registerValue(image, NET_SPEED_REG), 7);
    storeChoice(image, speed, 6);
    EXPECT_EQ(registerValue(image, NET_SPEED_REG), 6);

    const FieldDesc& parity = field("NOPAR/ODD/EVEN");
    // Parity is a radio group over a whole register, so 0x0102 matches no button although its low
    // byte is 2.
    setRegisterValue(image, NET_PARITY_REG, 0x0102);
    EXPECT_EQ(choiceOf(image, parity), -1);
    storeChoice(image, parity, -1);
    EXPECT_EQ(registerValue(image, NET_PARITY_REG), 0x0102);
}

TEST(Masks, ShownBitByBitAndBitsPastTheBoxesKept) {
    Image image{};
    const FieldDesc& start = field("FIN", 2);
    // 0xF805 sets boxes 0 and 2 and also bits 11 to 15, which lie past the 11 boxes.
    setRegisterValue(image, START_MASK_REG(2), 0xF805);
    std::uint16_t boxes = 0;
    for (int b = 0; b < start.choiceCount; ++b) {
        if (isMaskBoxCheckedIn(image, start, b)) boxes |= 1u << b;
    }
    EXPECT_EQ(boxes, 0x0005);
    // Storing what was just read must change nothing, including the five bits without a box.
    storeMaskBoxes(image, start, boxes);
    EXPECT_EQ(registerValue(image, START_MASK_REG(2)), 0xF805);
    // Box 9 is bit 1 of the high byte: 0xF8 with 0x02 added gives 0xFA. Boxes 0 and 2 are cleared
    // because the store replaces all box bits at once.
    storeMaskBoxes(image, start, 1u << 9);
    EXPECT_EQ(image[highByteOf(START_MASK_REG(2))], 0xFA);
    EXPECT_EQ(image[lowByteOf(START_MASK_REG(2))], 0);
    const FieldDesc& block = field("BIN", 2);
    // The blocking mask has ten boxes, so bits 10 to 15 of the argument are dropped.
    storeMaskBoxes(image, block, 0xFFFF);
    EXPECT_EQ(registerValue(image, BLOCK_MASK_REG(2)), 0x03FF);
    // The opposite case: bits 10 to 15 already in the register are kept, and only box 0 is added.
    setRegisterValue(image, BLOCK_MASK_REG(2), 0xFC00);
    storeMaskBoxes(image, block, 0x0001);
    EXPECT_EQ(registerValue(image, BLOCK_MASK_REG(2)), 0xFC01);
}

// The high byte is the major number and the low byte the minor, printed in decimal with at least
// two digits: 0x0305 gives 3.05, 0x030C gives 3.12 and 0x0364 gives 3.100. Below major 3 the text
// is the same whatever the minor.
TEST(Version, TextByMajorNumber) {
    const std::pair<std::uint16_t, const char*> rows[] = {
        {0x0000, "1.xx или 2.xx"}, {0x0163, "1.xx или 2.xx"}, {0x02FF, "1.xx или 2.xx"},
        {0x0305, "3.05"},          {0x030C, "3.12"},          {0x0400, "4.00"},
        {0x0364, "3.100"},         {0x0A00, "10.00"}};
    for (const auto& [version, text] : rows) {
        EXPECT_EQ(versionText(version), QString::fromUtf8(text)) << std::hex << version;
    }
}

}  // namespace
}  // namespace zarvo
