// SPDX-License-Identifier: GPL-3.0-or-later
// A register and value that are no command of the table reach no press slot: the cycle and
// the exchange refuse them, and the journal names them by their register.
#include <gtest/gtest.h>

#include "image/commands.h"
#include "journal/journal.h"
#include "journal/journal_observer.h"
#include "link/cycle.h"
#include "support/case_name.h"
#include "support/exchange_rig.h"

namespace zarvo {
namespace {

struct PairRow {
    const char* name;
    int reg;
    std::uint8_t value;
};

// Near misses of two kinds: a command register with a value that is no command, and a command
// value in another register. The last row is the first register past the end: 256 bytes hold
// registers 0 to 127, so it is 128.
const PairRow NOT_COMMANDS[] = {
    {"RunRegisterZero", RUN_CMD_REG, 0},
    {"RunRegisterOtherValue", RUN_CMD_REG, 0x12},
    {"ServiceRegisterZero", SERVICE_CMD_REG, 0},
    {"ServiceRegisterAllOnes", SERVICE_CMD_REG, 0xFF},
    {"SettingRegisterOn", DELAY_ON_1(0), CMD_ON},
    {"StatusRegisterOff", FIRMWARE_REG, CMD_OFF},
    {"MaskRegisterOn", START_MASK_REG(0), CMD_ON},
    {"PastTheImage", IMAGE_SIZE / 2, CMD_ON},
};

class NotACommand : public ::testing::TestWithParam<PairRow> {};

TEST_P(NotACommand, IsRefusedAndTakesNoPressSlot) {
    const PairRow& row = GetParam();
    EXPECT_EQ(commandOf(row.reg, row.value), nullptr);
    // A command register has a slot whatever the value, so the check fits only the other rows.
    if (!isCommandRegister(row.reg)) {
        EXPECT_FALSE(pressSlotOf(row.reg).has_value());
    }

    // The link counter is at its full hold, so a refusal comes from the pair and not from a lost
    // link.
    CycleState up;
    up.LINK_CNT = cycle::LINK_HOLD;
    EXPECT_FALSE(cycle::takesCommand(up, row.reg, row.value));
    const CycleState after = cycle::storeCommand(up, row.reg, row.value);
    EXPECT_EQ(after.SET_IMG, up.SET_IMG);
    EXPECT_EQ(after.presses, up.presses);

    test::ExchangeRig rig;
    rig.steps(2);
    ASSERT_TRUE(rig.exchange.linkUp());
    // Copied once the link is up, because the first accepted read replaces the settings with the
    // controller's.
    const Image before = rig.exchange.settingImage();
    EXPECT_FALSE(rig.exchange.storeCommand(row.reg, row.value));
    EXPECT_EQ(rig.exchange.settingImage(), before);
    rig.steps(3);
    // Byte 1 of a Modbus frame is the function code: 6 writes one register, 3 reads.
    for (const auto& frame : rig.port.written) EXPECT_NE(frame[1], 6) << "nothing written";

    Journal journal;
    JournalObserver observer(rig.exchange, journal, {});
    // Called directly, since the exchange has refused the pair; the entry then falls back to the
    // register's number.
    observer.commandGiven(row.reg, row.value);
    ASSERT_EQ(journal.entries().size(), 1u);
    EXPECT_EQ(journal.entries()[0].field, QStringLiteral("регистр %1").arg(row.reg));
}

INSTANTIATE_TEST_SUITE_P(Pairs, NotACommand, ::testing::ValuesIn(NOT_COMMANDS), test::CaseName());

// Each command of the table is taken with the link up, into its own slot only.
TEST(CommandPairs, EachCommandIsTakenIntoItsSlot) {
    for (const Command& c : COMMANDS) {
        SCOPED_TRACE(c.button);
        // A new state for each command, so no press carries over from the one before.
        CycleState up;
        up.LINK_CNT = cycle::LINK_HOLD;
        const CycleState after = cycle::storeCommand(up, c.reg, c.value);
        // Compares addresses, so a second row with the same pair would fail here.
        EXPECT_EQ(commandOf(c.reg, c.value), &c);
        EXPECT_EQ(pressSlotOf(c.reg), c.slot);
        // The value sits in the register's low byte, as register 94 has its own in byte 189.
        EXPECT_EQ(after.SET_IMG[lowByteOf(c.reg)], c.value);
        for (PressSlot slot : PRESS_SLOTS) EXPECT_EQ(after.pressed(slot), slot == c.slot);
    }
}

}  // namespace
}  // namespace zarvo
