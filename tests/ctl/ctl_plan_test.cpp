// SPDX-License-Identifier: GPL-3.0-or-later
// What zarvoctl decides without a line: the scan's speeds and time, the file a read saves,
// the registers a write sends (zarvo-dat's comparison, never a command), what a field's
// text stores and the journal watch keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "ctl/ctl_line.h"
#include "ctl/ctl_plan.h"
#include "ctl/ctl_watch.h"
#include "image/list_items.h"
#include "journal/journal_observer.h"
#include "journal/state_changes.h"
#include "link/exchange_line.h"
#include "sim/controller_model.h"
#include "support/case_name.h"
#include "support/exchange_rig.h"
#include "support/showable_image.h"

namespace zarvo::ctl {
namespace {

// The first pass over an empty line: every probe's silence and wait, and the wait for late
// bytes after each speed; nothing answers, so there is no second pass.
TEST(CtlScan, TriesEveryWindowSpeedOnceTheCommonFirstAndEndsWithinThreeMinutes) {
    const std::vector<int> bauds = defaultScanBauds();
    // Equal length, together with the count of one for each speed below, makes the list a
    // reordering of LINE_SPEEDS with nothing added, missing or repeated.
    ASSERT_EQ(bauds.size(), LINE_SPEEDS.size());
    EXPECT_EQ(bauds[0], 9600);
    EXPECT_EQ(bauds[1], 19200);
    double seconds = 0;
    for (const LineSpeed& speed : LINE_SPEEDS) {
        EXPECT_EQ(std::count(bauds.begin(), bauds.end(), speed.baud), 1) << speed.baud;
        // Every probe waits at least as long as its request and reply take on the line, and
        // the second pass as long as a controller 200 ms late takes.
        EXPECT_GT(probeTimeoutMs(speed.baud), 17 * 10 * 1000 / speed.baud) << speed.baud;
        EXPECT_GE(slowProbeTimeoutMs(speed.baud), probeTimeoutMs(speed.baud) + 200);
        LineSettings line;
        line.baud = speed.baud;
        // The pause before a request depends on the speed, so it is worked out anew for each one
        // and turned from microseconds into seconds.
        const double silence = std::chrono::duration<double>(frameSilence(line)).count();
        // Each speed costs 247 probes, one per address, and one longer wait at the end. A single
        // millisecond more in the probe timeout therefore adds about a quarter of a second per
        // speed, and at 9600 8N1 the pauses alone take 247 × 3.646 ms, about 0.9 s.
        seconds += 247 * (probeTimeoutMs(speed.baud) / 1000.0 + silence) +
                   slowProbeTimeoutMs(speed.baud) / 1000.0;
    }
    EXPECT_LT(seconds, 180);
}

TEST(CtlScan, SuspectsAreTheAddressesAskedWithinTheWindowBeforeTheBytes) {
    using std::chrono::milliseconds;
    std::vector<Probe> probes;
    // Address a is asked at 50 × (a - 1) ms: address 1 at 0, address 8 at 350 and address 13 at
    // 600. With a window of 250 ms before 600 ms both edges fall exactly on a probe, and both must
    // be included.
    for (int a = 1; a <= 20; ++a) probes.push_back({a, milliseconds(50 * (a - 1))});
    // Bytes noticed at 600 ms: the requests from 350 ms on may have been answered.
    EXPECT_EQ(suspectsOf(probes, milliseconds(600), milliseconds(250)),
              (std::vector<int>{8, 9, 10, 11, 12, 13}));
    // Here the window reaches back before the first probe. Only the address asked at that very
    // moment is left, and later ones must not be suspected.
    EXPECT_EQ(suspectsOf(probes, milliseconds(0), milliseconds(250)), (std::vector<int>{1}));
    // Address 3 is asked a second time. The next window covers all 21 probes, and the answer of 20
    // shows that a repeated address is listed once.
    probes.push_back({3, milliseconds(1000)});
    EXPECT_EQ(suspectsOf(probes, milliseconds(5000), milliseconds(10000)).size(), 20u);
}

struct SilenceCase {
    const char* name;
    int baud;
    char parity;
    int stopBits;
    long us;
};
void PrintTo(const SilenceCase& c, std::ostream* os) {
    *os << c.name;
}

class CtlSilence : public ::testing::TestWithParam<SilenceCase> {};

TEST_P(CtlSilence, IsThreeAndAHalfCharactersBeforeEachRequest) {
    LineSettings line;
    line.baud = GetParam().baud;
    line.parity = GetParam().parity;
    line.stopBits = GetParam().stopBits;
    EXPECT_EQ(frameSilence(line).count(), GetParam().us);
}

// A character at 8N1 takes 10 bits, so 3.5 of them at 9600 last 35 / 9600 s, or 3645.8 µs, rounded
// up to 3646. Parity or a second stop bit makes it 11 bits and 38.5 / 9600 s, hence 4011. Rounding
// up keeps the pause from falling short. At 115200 the same sum would give about 304 µs, but the
// fixed 1750 applies.
INSTANTIATE_TEST_SUITE_P(Lines, CtlSilence,
                         ::testing::Values(SilenceCase{"at_9600_8N1", 9600, 'N', 1, 3646},
                                           SilenceCase{"at_9600_8E1", 9600, 'E', 1, 4011},
                                           SilenceCase{"at_9600_8N2", 9600, 'N', 2, 4011},
                                           SilenceCase{"at_1200_8N1", 1200, 'N', 1, 29167},
                                           SilenceCase{"at_19200_8N1", 19200, 'N', 1, 1823},
                                           SilenceCase{"fixed_above_19200", 115200, 'N', 1, 1750}),
                         test::CaseName());

struct SizeCase {
    const char* name;
    qint64 size;
    const char* named;  // in the fault; empty: no fault
};
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.name;
}

class CtlFileSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(CtlFileSize, OnlyTwoHundredFiftySixBytesAreAConfiguration) {
    const QString fault = fileSizeFault(GetParam().size);
    EXPECT_EQ(fault.isEmpty(), *GetParam().named == 0);
    EXPECT_TRUE(fault.contains(QString::fromUtf8(GetParam().named))) << fault.toStdString();
}

// The sizes on both sides of 256 show that the match must be exact: a longer file is refused
// rather than cut, and a shorter one is not filled up. The fault names the size found.
INSTANTIATE_TEST_SUITE_P(Sizes, CtlFileSize,
                         ::testing::Values(SizeCase{"empty", 0, "в файле 0 байт"},
                                           SizeCase{"one_short", 255, "в файле 255 байт"},
                                           SizeCase{"exact", 256, ""},
                                           SizeCase{"one_long", 257, "в файле 257 байт"}),
                         test::CaseName());

TEST(CtlFirmware, AFileForAnotherFirmwareIsNamedWithBothVersions) {
    Image controller{}, file{};
    // The bytes are read as two numbers, major and minor, and the minor is printed in decimal with
    // two digits: 0x0305 is 3.05 and 0x020A is 2.10.
    setRegisterValue(controller, FIRMWARE_REG, 0x0305);
    setRegisterValue(file, FIRMWARE_REG, 0x020A);
    EXPECT_TRUE(firmwareMismatch(controller, file)
                    .startsWith(QStringLiteral("файл для прошивки 2.10, контроллер 3.05: ")))
        << firmwareMismatch(controller, file).toStdString();
    setRegisterValue(file, FIRMWARE_REG, 0x0305);
    // With equal versions a different delay must not raise the warning, as it is an ordinary
    // change that a write is meant to send.
    setRegisterValue(file, DELAY_ON_1(0), 9);
    EXPECT_TRUE(firmwareMismatch(controller, file).isEmpty());
}

struct ListCase {
    const char* name;
    const char* text;
    std::vector<int> expected;  // empty: refused
};
void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.name;
}

class CtlAddresses : public ::testing::TestWithParam<ListCase> {};

TEST_P(CtlAddresses, ParseAsTheScanTriesThem) {
    const auto parsed = parseAddresses(QString::fromUtf8(GetParam().text));
    // A refused text becomes an empty list here, which is how the table marks refusal.
    EXPECT_EQ(parsed.value_or(std::vector<int>{}), GetParam().expected);
}

// Addresses keep the order in which they are written, so 9 stays ahead of 1 to 3, and the closing
// 2 is dropped because the range already gave it. One bad address refuses the whole text: 240-248
// yields nothing although 240 to 247 are valid.
INSTANTIATE_TEST_SUITE_P(
    Ranges, CtlAddresses,
    ::testing::Values(ListCase{"one", "7", {7}}, ListCase{"range", "3-5", {3, 4, 5}},
                      ListCase{"list_without_repeats", "9,1-3,2", {9, 1, 2, 3}},
                      ListCase{"zero", "0-3", {}}, ListCase{"above_247", "240-248", {}},
                      ListCase{"reversed", "5-3", {}}, ListCase{"word", "all", {}}),
    test::CaseName());

TEST(CtlBauds, OnlyTheWindowsSpeeds) {
    // The order given is the order tried, so the speeds are neither sorted nor moved to the scan's
    // default order.
    EXPECT_EQ(parseBauds("19200,9600").value_or(std::vector<int>{}),
              (std::vector<int>{19200, 9600}));
    // The silence can be worked out for 115200, but the speed is not on the window's list, so the
    // scan refuses it.
    EXPECT_FALSE(parseBauds("115200"));
    EXPECT_FALSE(parseBauds(""));
}

class CtlImages : public ::testing::TestWithParam<std::uint32_t> {
protected:
    // The generator is built from the test's parameter on each call, so a failing case can be
    // repeated from its seed alone.
    Image sample() {
        std::mt19937 rng(GetParam());
        return test::showableImage(rng);
    }
};

TEST_P(CtlImages, SavedFileHasTheMapNoCommandAndZerosPastTheMap) {
    Image read = sample();
    // Setting the lowest bit leaves no byte at zero, for example byte 4 holds 5. A zero in the
    // saved image can then only mean that imageToSave cleared it.
    for (std::size_t i = 0; i < read.size(); ++i) read[i] = static_cast<std::uint8_t>(i | 1);
    for (MapSize map : {MAP_96, MAP_116}) {
        const Image saved = imageToSave(read, map);
        for (int i = 0; i < IMAGE_SIZE; ++i) {
            // IMG_LEN counts bytes and commands are known by register, so each byte is traced back
            // to its register. Both halves of a command must be cleared.
            const int reg = registerOfByte(i);
            const bool kept = i < map.IMG_LEN && !isCommandRegister(reg);
            EXPECT_EQ(saved[i], kept ? read[i] : 0) << "byte " << i << " map " << map.REG_CNT;
        }
    }
}

TEST_P(CtlImages, WritesAreZarvoDatsListWithoutTheCommands) {
    const Image held = sample();
    Image wanted = sample();
    std::mt19937 rng(GetParam() + 100);
    // A file that is mostly the controller, with some registers changed, commands included.
    Image file = held;
    // The list mixes both commands, a network setting and ordinary registers. 100 and 115 lie past
    // the 96 registers of the shorter map.
    for (int reg : {RUN_CMD_REG, SERVICE_CMD_REG, NET_ADDRESS_REG, 3, 20, 100, 115})
        setRegisterValue(file, reg, registerValue(wanted, reg) ^ 1);
    for (const Image& b : {file, wanted}) {
        const dat::DatFile a = controllerFile(held, "A");
        const dat::DatFile other = controllerFile(b, "B");
        const dat::Comparison c = uploadTo(a, other);
        // The reference is the list dat::compare makes, less the commands. The vectors are
        // compared whole, so uploadTo must also keep that order.
        std::vector<int> expected;
        for (const dat::RegisterWrite& w : dat::compare(a, other).writes)
            if (!isCommandRegister(w.reg)) expected.push_back(w.reg);
        std::vector<int> got;
        for (const dat::RegisterWrite& w : c.writes) {
            got.push_back(w.reg);
            EXPECT_EQ(w.to, registerValue(b, w.reg));
            EXPECT_TRUE(isWritable(w.reg));
        }
        EXPECT_EQ(got, expected);
        // The verdict has to follow the reduced list: two images that differ in commands alone
        // count as equal.
        EXPECT_EQ(c.differ(), !expected.empty());
        // The changes shown to the user must match the writes. A field whose register was taken
        // out of the list may not stay in the report.
        for (const dat::FieldChange& ch : c.changes)
            EXPECT_NE(std::find(got.begin(), got.end(), ch.after.reg), got.end()) << ch.after.reg;
        // Sent from the lowest register up, the network settings last.
        const std::vector<dat::RegisterWrite> order = sendingOrder(c.writes);
        // Sorting may only move writes, neither losing nor doubling one.
        ASSERT_EQ(order.size(), c.writes.size());
        bool network = false;
        for (const dat::RegisterWrite& w : order) {
            const bool isNetwork = w.reg >= NET_ADDRESS_REG && w.reg <= NET_TIMEOUT_REG;
            // After the first network register only network registers may follow. A new address or
            // speed could cut the tool off from the controller while other writes are still
            // waiting.
            EXPECT_TRUE(isNetwork || !network) << w.reg << " after a network register";
            network = network || isNetwork;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, CtlImages, ::testing::Values(1u, 2u, 3u, 4u));

TEST(CtlImages, NoMaskWriteToAControllerOf96Registers) {
    Image held{};
    setRegisterValue(held, FIRMWARE_REG, 0x0210);
    // The file starts as a copy, firmware included, so the two registers set below are its only
    // differences from the controller.
    Image file = held;
    // This register lies past the 96 that the controller has, so its difference must not become a
    // write. The delay is inside the map and is the one write left.
    setRegisterValue(file, START_MASK_REG(2), 5);
    setRegisterValue(file, DELAY_ON_1(1), 9);
    const dat::Comparison c = uploadTo(controllerFile(held, "A"), controllerFile(file, "B"));
    ASSERT_EQ(c.writes.size(), 1u);
    EXPECT_EQ(c.writes[0].reg, DELAY_ON_1(1));
}

struct StoreCase {
    const char* name;
    const char* target;
    const char* text;
    int reg;
    int expected;  // the register after the store; -1: refused, the image unchanged
};
void PrintTo(const StoreCase& c, std::ostream* os) {
    *os << c.name;
}

class CtlStore : public ::testing::TestWithParam<StoreCase> {};

TEST_P(CtlStore, StoresAsTheWindowsControlWould) {
    const StoreCase& c = GetParam();
    // The parity register starts at 0, which is NOPAR selected, and the parity cases build on
    // that. "No" to the selected button is refused because it doesn't tell which of the other two
    // to take, while "no" to ODD leaves the 0 as it is.
    Image image{};
    // Several fields share this register, so it starts with bits set in both bytes. A store that
    // overwrote a neighbouring field would show in the expected value.
    setRegisterValue(image, CONFIG_REG(3), 0x0304);
    // The high byte is set on purpose: storing an address replaces the whole register, so 0x0105
    // becomes 127 and not 0x017F.
    setRegisterValue(image, NET_ADDRESS_REG, 0x0105);
    const Image before = image;
    const auto target = findTarget(QString::fromUtf8(c.target));
    ASSERT_TRUE(target) << c.target;
    // Names are found in either case, so td2_9 must lead to the same register as TD2_9. A bare
    // number names the register itself.
    EXPECT_EQ(target->reg, c.reg);
    QString error;
    const bool stored = storeValue(image, *target, QString::fromUtf8(c.text), error);
    EXPECT_EQ(stored, c.expected >= 0) << error.toStdString();
    if (c.expected >= 0) {
        EXPECT_EQ(registerValue(image, c.reg), c.expected);
    } else {
        // A refusal must leave the image exactly as it was, with no part of the value stored, and
        // must give a reason.
        EXPECT_EQ(image, before);
        EXPECT_FALSE(error.isEmpty());
    }
    // All 128 registers of the image are gone through, after a refusal too, because a store may
    // touch no register but its target.
    for (int reg = 0; reg < IMAGE_SIZE / 2; ++reg) {
        if (reg == c.reg) continue;
        EXPECT_EQ(registerValue(image, reg), registerValue(before, reg)) << reg;
    }
}

// From 0x0304, drive type 52 is 0x34 and gives 0x0334, the second drive's button sets 0x40 and
// gives 0x0344, and the inverted box sets 0x80 on "no" and gives 0x0384. Box n of a start mask is
// bit n, so 0, 2 and 10 give 1 + 4 + 1024, or 0x0405. A speed is taken as a baud or as its item
// number: 19200 and 4 mean the same. Numbers past 65535 are refused instead of wrapping, where
// 65536 would turn into 0.
INSTANTIATE_TEST_SUITE_P(
    Fields, CtlStore,
    ::testing::Values(
        StoreCase{"delay_decimal", "TD1_0", "15", DELAY_ON_1(0), 15},
        StoreCase{"delay_hex_lower_case_name", "td2_9", "$1F", DELAY_ON_2(9), 31},
        StoreCase{"delay_trailing_blank", "TD1_0", "15 ", DELAY_ON_1(0), -1},
        StoreCase{"address_high_byte_cleared", "ADR", "127", NET_ADDRESS_REG, 127},
        StoreCase{"address_out_of_range", "ADR", "128", NET_ADDRESS_REG, -1},
        StoreCase{"timeout_5000", "DEL", "5000", NET_TIMEOUT_REG, 5000},
        StoreCase{"speed_by_baud", "SPD", "19200", NET_SPEED_REG, 4},
        StoreCase{"speed_by_item", "SPD", "2", NET_SPEED_REG, 2},
        StoreCase{"speed_not_listed", "SPD", "7", NET_SPEED_REG, -1},
        StoreCase{"drive_type_by_code", "Ut_3", "52", CONFIG_REG(3), 0x0334},
        StoreCase{"drive_type_not_listed", "Ut_3", "9", CONFIG_REG(3), -1},
        StoreCase{"two_drives_by_button", "ONE/TWO_3", "TWO_3", CONFIG_REG(3), 0x0344},
        StoreCase{"monitoring_box_inverted", "Cd_3", "нет", CONFIG_REG(3), 0x0384},
        StoreCase{"contacts_by_number", "R/NZ/NO_3", "2", CONFIG_REG(3), 0x0204},
        StoreCase{"output_lamp_on", "OUT2_4", "вкл", OUTPUT_REG(4), 0x0002},
        StoreCase{"start_mask_boxes", "FIN_3", "0,2,10", START_MASK_REG(3), 0x0405},
        StoreCase{"block_mask_box_10_absent", "BIN_3", "10", BLOCK_MASK_REG(3), -1},
        StoreCase{"input_lamp_shown_only", "IN1_0", "1", INPUT_REG(0), -1},
        StoreCase{"version_shown_only", "VER", "3.05", FIRMWARE_REG, -1},
        StoreCase{"register_by_number", "20", "0xFFFF", 20, 0xFFFF},
        StoreCase{"register_value_too_big", "20", "65536", 20, -1},
        StoreCase{"register_negative", "20", "-1", 20, -1},
        StoreCase{"delay_largest", "TD1_0", "65535", DELAY_ON_1(0), 65535},
        StoreCase{"delay_70000", "TD1_0", "70000", DELAY_ON_1(0), -1},
        StoreCase{"delay_65536", "TD1_0", "65536", DELAY_ON_1(0), -1},
        StoreCase{"delay_negative", "TD1_0", "-1", DELAY_ON_1(0), -1},
        StoreCase{"delay_hex_too_big", "TP2_5", "$10000", DELAY_OFF_2(5), -1},
        StoreCase{"parity_button_yes", "EVEN", "да", NET_PARITY_REG, 2},
        StoreCase{"parity_button_number", "EVEN", "1", NET_PARITY_REG, -1},
        StoreCase{"parity_button_no_while_selected", "NOPAR", "нет", NET_PARITY_REG, -1},
        StoreCase{"parity_button_no_not_selected", "ODD", "нет", NET_PARITY_REG, 0},
        StoreCase{"parity_group_by_button", "NOPAR/ODD/EVEN", "odd", NET_PARITY_REG, 1},
        StoreCase{"parity_group_by_number", "NOPAR/ODD/EVEN", "2", NET_PARITY_REG, 2},
        StoreCase{"two_button_no_selects_the_other", "ONE_3", "нет", CONFIG_REG(3), 0x0344},
        StoreCase{"two_button_yes_to_selected", "ONE_3", "да", CONFIG_REG(3), 0x0304}),
    test::CaseName());

TEST(CtlTargets, UnknownNamesAreNotFound) {
    EXPECT_FALSE(findTarget("TD5_0"));
    // The image's 256 bytes hold registers 0 to 127, so 128 is the first number that names none.
    EXPECT_FALSE(findTarget("128"));
    EXPECT_FALSE(findTarget(""));
}

// The window's journal, fed by its exchange on a fake line to the simulated controller, and
// watch's, fed by polls of the same controller, make the same entries in the same order: the
// controller's identity, each lamp that changes, nothing for a setting or a mask, an outage with
// its reason, and what changed meanwhile before the link's return.
TEST(CtlWatch, MakesTheEntriesOfTheWindowsJournal) {
    // Both journals get this one fixed time, so the entries can be compared whole at the end,
    // times included.
    const QDateTime when(QDate(2025, 3, 14), QTime(9, 26, 53, 589));
    test::ExchangeRig rig;
    Journal window;
    JournalObserver observer(rig.exchange, window, [](const Verdict& v) { return verdictText(v); });
    // The clock is set before the first period runs, otherwise the earliest entries would carry
    // the real time.
    observer.setClock([&] { return when; });
    // This object remembers the last state and the link between polls. Each poll hands back only
    // the new entries, which are gathered in the list below.
    WatchJournal watched;
    std::vector<JournalEntry> watch;
    Verdict none;
    none.kind = VerdictKind::NoReply;

    auto poll = [&] {
        Poll p;
        if (rig.controller.connected) {
            p.kind = Poll::Kind::Accepted;
            // The registers are handed over directly, with no line between, so this side tests how
            // entries are made and not how replies are read.
            p.device = rig.controller.registers();
        } else {
            // A failed poll carries the reason alone, in the same words the window's observer
            // uses. With other words the outage entries would differ.
            p.reason = verdictText(none);
        }
        for (const JournalEntry& e : watched.polled(p, when)) watch.push_back(e);
    };
    // The window runs until it has taken in what the controller holds; watch polls it as often.
    auto settle = [&](int periods) {
        // No register changes between the two halves, so both journals see the same states, and it
        // doesn't matter which of them runs first.
        rig.steps(periods);
        for (int i = 0; i < periods; ++i) poll();
    };
    // The controller leaves `failed` requests unanswered: the window's exchanges (the last
    // of them evaluated in the period after) and watch's polls.
    auto outage = [&](int failed) {
        // The controller stays disconnected when this returns. The caller reconnects it, which
        // lets a test change registers while the link is down.
        rig.controller.connected = false;
        rig.steps(failed);
        for (int i = 0; i < failed; ++i) poll();
    };
    // This is a reference to the controller's own registers, so each later change is what both
    // sides read at their next poll.
    Image& regs = rig.controller.registers();
    regs = sim::ControllerModel(sim::ModelSettings{}).image();
    setRegisterValue(regs, SERVICE_CMD_REG, 0);
    settle(4);
    setRegisterValue(regs, INPUT_REG(1), INPUT_BIT(0));
    setRegisterValue(regs, DELAY_ON_1(2), 40);          // a setting
    setRegisterValue(regs, START_MASK_REG(3), 0x0007);  // a mask, past the 96 registers
    settle(3);
    setRegisterValue(regs, OUTPUT_REG(1), OUTPUT_BIT(0) | OUTPUT_BIT(1));
    setRegisterValue(regs, FAULT_REG(0), 0xFFFF);
    setRegisterValue(regs, MODULE_COUNT_REG, 5);
    settle(3);
    // One failure short of the limit must leave no entry in either journal, while the second
    // outage, of exactly LINK_HOLD failures, must. Together they fix the limit to a single count.
    outage(Exchange::LINK_HOLD - 1);  // the link holds
    rig.controller.connected = true;
    settle(3);
    outage(Exchange::LINK_HOLD);              // the link goes down
    setRegisterValue(regs, INPUT_REG(1), 0);  // while the link is down
    setRegisterValue(regs, FIRMWARE_REG, 0x0306);
    rig.controller.connected = true;
    settle(3);

    const std::vector<JournalEntry> expected = window.entries();
    // Two lists that are both nearly empty would also match, so a minimum length makes sure that
    // the steps above really left entries.
    ASSERT_GT(expected.size(), 12u);
    const auto links = std::count_if(expected.begin(), expected.end(), [](const JournalEntry& e) {
        return e.kind == JournalKind::Link;
    });
    EXPECT_EQ(links, 3) << "up, down once, up again";
    ASSERT_EQ(watch.size(), expected.size());
    for (std::size_t i = 0; i < watch.size(); ++i)
        EXPECT_EQ(watch[i].text, expected[i].text) << "entry " << i;
    // The loop names the entry whose text differs; this line then compares the entries themselves.
    // It relies on the equal sizes asserted above, as std::equal is given no end for the second
    // list.
    EXPECT_TRUE(std::equal(watch.begin(), watch.end(), expected.begin()));
}

// Watch polls the 96 registers: nothing past them makes a state entry.
TEST(CtlWatch, NoStateLiesPastTheRegistersPolled) {
    // A fixed seed makes the same 50 pairs of images on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        Image before{};
        for (std::uint8_t& b : before) b = static_cast<std::uint8_t>(random());
        // The copy keeps the first 96 registers equal, and the loop below changes bytes only from
        // MAP_96.IMG_LEN to the end.
        Image after = before;
        for (int i = MAP_96.IMG_LEN; i < IMAGE_SIZE; ++i)
            after[i] = static_cast<std::uint8_t>(random());
        // The full image size is passed, so the length hides nothing from the comparison. An empty
        // result then means that no register past the 96 counts as a state. If one were added
        // there, watch would miss it and this test would fail.
        EXPECT_TRUE(stateChanges(before, after, IMAGE_SIZE, QDateTime()).empty());
    }
}

}  // namespace
}  // namespace zarvo::ctl
