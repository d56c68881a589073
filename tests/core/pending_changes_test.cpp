// SPDX-License-Identifier: GPL-3.0-or-later
// Changes waiting to be written: kept over an outage when the controller did not change
// meanwhile, and not thrown away with a register the controller refuses.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "link/exchange.h"
#include "support/case_name.h"
#include "support/exchange_rig.h"

namespace zarvo {
namespace {

// Steps an Exchange against a simulated controller and checks which registers get written, what
// the view reports and how the images end up. The fixture seeds the controller; each test calls
// linkUp first, then makes changes by typing or by loading a file, and steps the rig until they
// are settled. One group makes its changes while the controller is disconnected, the others set
// which registers it refuses. The setting image holds what is wanted and the device image what the
// controller has, so their equality at the end means no change is still waiting.
class PendingChangesTest : public ::testing::Test {
protected:
    PendingChangesTest() {
        // Lamps gray from an offline reset until a display paints them, as the window's are,
        // with a used module: after an outage the accepted read repaints.
        rig.view.repaintsGrayLamps = true;
        Image& regs = rig.controller.registers();
        setRegisterValue(regs, DELAY_ON_1(0), 0x0101);
        // This is register 20, which the tests below address by number. Its starting 10 is the
        // value the controls must show again when a change to 15 is dropped or refused.
        setRegisterValue(regs, DELAY_ON_1(2), 10);
        setRegisterValue(regs, DELAY_ON_2(4), 30);
        setRegisterValue(regs, FIRMWARE_REG, 0x0305);
        setRegisterValue(regs, MODULE_COUNT_REG, 3);
    }
    void linkUp() {
        rig.steps(3);
        ASSERT_EQ(rig.state.LINK_CNT, 10);
        ASSERT_EQ(rig.state.REG_CNT, MAP_116.REG_CNT);
    }
    void typeValue(int reg, std::uint16_t value) { rig.view.editRegister(reg, value); }
    // What the load does: the file into SET_IMG, shown, and its upload started.
    void loadFile(const std::vector<std::pair<int, std::uint16_t>>& values) {
        // Starts from the current setting image, so registers that are not listed keep their
        // values and the upload has only the listed ones to write.
        Image file = rig.exchange.settingImage();
        for (const auto& [reg, value] : values) setRegisterValue(file, reg, value);
        rig.exchange.loadConfiguration(file);
    }
    Exchange& ex() { return rig.exchange; }
    // Reads the simulated controller itself, not the exchange's image of it, so a match shows that
    // the write arrived.
    std::uint16_t controllerValue(int reg) const {
        return registerValue(rig.controller.registers(), reg);
    }

    test::ExchangeRig rig;
};

struct OutageCase {
    const char* name;
    bool fileLoaded;         // else a delay is typed
    bool controllerChanged;  // someone changed a setting at the controller meanwhile
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// struct.
void PrintTo(const OutageCase& c, std::ostream* os) {
    *os << c.name;
}

class ChangesMadeDuringAnOutage : public PendingChangesTest,
                                  public ::testing::WithParamInterface<OutageCase> {};

TEST_P(ChangesMadeDuringAnOutage, AreWrittenUnlessTheControllerChanged) {
    const OutageCase& c = GetParam();
    linkUp();
    rig.controller.connected = false;
    // Twelve steps without a connection take LINK_CNT from 10 to 0. The changes below must come
    // after that to count as made during the outage.
    rig.steps(12);
    ASSERT_EQ(rig.state.LINK_CNT, 0);

    if (c.fileLoaded) {
        loadFile({{4, 0x0202}, {20, 15}, {100, 0x0003}});
    } else {
        typeValue(20, 15);
    }
    // Set before the reconnection, so the exchange meets a changed controller when it returns.
    // This one register is enough to drop all the waiting changes: the expected list of writes is
    // empty even for a file with three.
    if (c.controllerChanged) setRegisterValue(rig.controller.registers(), DELAY_ON_2(3), 7);
    rig.controller.connected = true;
    rig.steps(12);

    ASSERT_EQ(rig.state.LINK_CNT, 10);
    const std::vector<int> expected = c.controllerChanged ? std::vector<int>{}
                                      : c.fileLoaded      ? std::vector<int>{4, 20, 100}
                                                          : std::vector<int>{20};
    EXPECT_EQ(rig.controller.writtenRegisters, expected);
    if (c.controllerChanged) {
        EXPECT_TRUE(imagesEqual(ex().settingImage(), rig.controller.registers(), MAP_116.IMG_LEN));
        EXPECT_EQ(registerValue(rig.view.controls, DELAY_ON_1(2)), 10)
            << "the controls show the controller";
    } else {
        EXPECT_EQ(controllerValue(20), 15);
        EXPECT_EQ(registerValue(rig.view.controls, DELAY_ON_1(2)), 15);
    }
    EXPECT_TRUE(imagesEqual(ex().settingImage(), ex().deviceImage(), MAP_116.IMG_LEN))
        << "nothing left";
}

INSTANTIATE_TEST_SUITE_P(, ChangesMadeDuringAnOutage,
                         ::testing::Values(OutageCase{"TypedDelay", false, false},
                                           OutageCase{"LoadedFile", true, false},
                                           OutageCase{"TypedDelayControllerChanged", false, true},
                                           OutageCase{"LoadedFileControllerChanged", true, true}),
                         test::CaseName());

const QString REFUSED_20 = QString::fromUtf8("Контроллер отклонил запись регистра 20!");

// Register 20 is refused among three changes; a fourth is typed while its write is retried.
TEST_F(PendingChangesTest, ARefusedRegisterCostsThatRegisterOnly) {
    linkUp();
    rig.controller.model.refuseWrites({20});
    typeValue(4, 0x0202);
    typeValue(20, 15);
    typeValue(38, 31);
    // Stops at the first refusal, so register 53 is typed while tries for register 20 are still to
    // come. The limit of 20 steps keeps the test from hanging if no refusal happens.
    for (int i = 0; i < 20 && rig.controller.refusedRequests.empty(); ++i) rig.step();
    typeValue(53, 0x0033);
    rig.steps(20);

    EXPECT_EQ(rig.controller.writtenRegisters, (std::vector<int>{4, 38, 53}));
    EXPECT_EQ(rig.controller.refusedRequests, (std::vector<int>{20, 20, 20}));
    ASSERT_EQ(rig.view.messages.size(), 1u);
    EXPECT_EQ(rig.view.messages[0], std::make_pair(MessageKind::Warning, REFUSED_20));
    // After the third refusal the wanted 15 gives way to the controller's 10; otherwise the two
    // images would stay different and the change would still be waiting.
    EXPECT_EQ(registerValue(ex().settingImage(), 20), 10);
    EXPECT_EQ(registerValue(rig.view.controls, DELAY_ON_1(2)), 10)
        << "its controls show the controller";
    EXPECT_EQ(controllerValue(38), 31);
    EXPECT_EQ(controllerValue(53), 0x0033);
    EXPECT_TRUE(imagesEqual(ex().settingImage(), ex().deviceImage(), MAP_116.IMG_LEN));
}

struct RefusalCase {
    const char* name;
    // A set iterates in ascending order, which is also the order in which the test expects the
    // warnings.
    std::set<int> refused;
    std::vector<int> written;
    const char* informative;
};
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class UploadWithRefusals : public PendingChangesTest,
                           public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(UploadWithRefusals, GoesOnToItsEndAndListsTheRefusedRegisters) {
    const RefusalCase& c = GetParam();
    linkUp();
    // Must precede loadFile, which starts the upload.
    rig.controller.model.refuseWrites(c.refused);
    loadFile({{4, 0x0202}, {20, 15}, {38, 31}, {53, 0x0033}});
    // Ends when the upload does, or after 40 steps; the check of LOADING below tells the two
    // apart.
    for (int i = 0; i < 40 && rig.state.LOADING; ++i) rig.step();

    EXPECT_FALSE(rig.state.LOADING);
    EXPECT_EQ(rig.controller.writtenRegisters, c.written);
    EXPECT_EQ(rig.controller.refusedRequests.size(), 3 * c.refused.size()) << "3 tries each";
    std::vector<std::pair<MessageKind, QString>> expected;
    for (int reg : c.refused) {
        expected.emplace_back(
            MessageKind::Warning,
            QString::fromUtf8("Контроллер отклонил запись регистра %1!").arg(reg));
    }
    expected.emplace_back(MessageKind::Information, QString::fromUtf8(UPLOAD_DONE_TEXT));
    EXPECT_EQ(rig.view.messages, expected);
    EXPECT_EQ(rig.view.informativeTexts.back(), QString::fromUtf8(c.informative));
    // The bar counts the written registers, then goes back to 0 at the end.
    std::vector<int> bar{0};
    // Refused registers do not move the bar. With register 20 refused, three of the four are
    // written and the history is 0, 1, 2, 3, 0; with none refused it is 0, 1, 2, 3, 4, 0.
    for (std::size_t n = 1; n <= c.written.size(); ++n) bar.push_back(static_cast<int>(n));
    bar.push_back(0);
    EXPECT_EQ(rig.view.barHistory, bar);
    EXPECT_TRUE(imagesEqual(ex().settingImage(), ex().deviceImage(), MAP_116.IMG_LEN));
}

// In each row the refused and written registers together make up the four that the test loads, so
// a new row has to split the same four.
INSTANTIATE_TEST_SUITE_P(
    , UploadWithRefusals,
    ::testing::Values(
        RefusalCase{"NoneRefused", {}, {4, 20, 38, 53}, ""},
        RefusalCase{"OneRefused", {20}, {4, 38, 53}, "Контроллер отклонил регистры: 20."},
        RefusalCase{"TwoRefused", {20, 38}, {4, 53}, "Контроллер отклонил регистры: 20, 38."}),
    test::CaseName());

}  // namespace
}  // namespace zarvo
