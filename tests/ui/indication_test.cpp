// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/bindings/indication.h"

#include <gtest/gtest.h>

#include "support/exchange_rig.h"
#include "support/fake_dialogs.h"
#include "support/test_input.h"
#include "support/window_rig.h"
#include "ui/app/window_view.h"
#include "ui/bindings/field_bindings.h"
#include "ui/window/main_window.h"

namespace zarvo {
namespace {

// The real window behind the exchange, as the application wires it. The display stands in
// for the field bindings: it paints every lamp green and writes a version text.
struct WindowRig {
    WindowRig() {
        for (ModulePanel* module : window.DEV) {
            for (Lamp* lamp : module->lamps()) moduleLamps.push_back(lamp);
        }
    }
    void display(const Image& image) {
        shown.push_back(image);
        for (Lamp* lamp : moduleLamps) lamp->setColor(LampColor::Green);
        window.CTRL->PUSK->setColor(LampColor::Green);
        window.CTRL->VER->setText("3.05");
    }

    MainWindow window;
    std::vector<Lamp*> moduleLamps;
    std::vector<Image> shown;  // every display, the exchange's and the window's own
    test::ExchangeRig rig;
    test::FakeDialogs dialogs;
    WindowView view{window, [this](const Image&, const Image& setting) { display(setting); },
                    dialogs, rig.exchange};
};

constexpr int TYPE_CODE = 5;

class IndicationTest : public ::testing::Test {
protected:
    IndicationTest() {
        for (int k = 0; k < MODULE_COUNT; ++k) setDriveType(k, TYPE_CODE);
        setRegisterValue(rig.controller.registers(), MODULE_COUNT_REG, 10);
        rig.exchange.clearIndication();  // what the window's creation does
    }
    void setDriveType(int k, int code) {
        rig.controller.registers()[lowByteOf(CONFIG_REG(k))] =
            static_cast<std::uint8_t>(0xC0 | code);
    }
    void linkUp() { rig.steps(3); }
    void outage() {
        rig.controller.connected = false;
        rig.steps(11);
        rig.controller.connected = true;
        rig.step();  // the request in flight fails; the next one is answered
    }
    ModulePanel& module(int k) { return *w.window.DEV[k]; }
    ControlPanel& ctrl() { return *w.window.CTRL; }

    // The lamps the idle graying takes for module k: outputs, inputs, and STATE_k for k >= 1.
    std::vector<Lamp*> idleLamps(int k) {
        ModulePanel& m = module(k);
        std::vector<Lamp*> lamps{m.OUT1, m.OUT2};
        lamps.insert(lamps.end(), m.IN.begin(), m.IN.end());
        if (k != 0) lamps.push_back(m.STATE);
        return lamps;
    }
    static bool allAre(const std::vector<Lamp*>& lamps, LampColor color) {
        for (Lamp* lamp : lamps) {
            if (lamp->color() != color) return false;
        }
        return true;
    }
    // Every lamp of the window except ONLINE.
    std::vector<Lamp*> offlineLamps() {
        std::vector<Lamp*> lamps;
        for (Lamp* lamp : w.window.findChildren<Lamp*>()) {
            if (lamp != ctrl().ONLINE) lamps.push_back(lamp);
        }
        return lamps;
    }

    WindowRig w;
    test::ExchangeRig& rig = w.rig;
};

TEST_F(IndicationTest, AfterStartUpEveryLampButTheLinkLampIsGray) {
    EXPECT_EQ(ctrl().ONLINE->color(), LampColor::Yellow);
    // 10 x (OUT1, OUT2, IN1..IN5, STATE) + RELAY1..4 + CS1, CS2, CU1, CU2 + PUSK.
    EXPECT_EQ(offlineLamps().size(), 89u);
    EXPECT_TRUE(allAre(offlineLamps(), LampColor::Gray));
    EXPECT_TRUE(ctrl().VER->text().isEmpty());
    EXPECT_EQ(ctrl().LOAD_BAR->value(), 0);
}

TEST_F(IndicationTest, AnOutageGraysTheLampsHoldsTheUploadAndKeepsTheSettings) {
    linkUp();
    ASSERT_EQ(ctrl().ONLINE->color(), LampColor::Green);
    ASSERT_TRUE(allAre(w.moduleLamps, LampColor::Green));
    module(2).Cd->setChecked(true);
    module(2).TD1->setText("12");
    module(2).Ut->setCurrentIndex(3);
    const QRect panelGeometry = module(2).geometry();

    rig.controller.connected = false;
    rig.step();                                                   // the last answered read
    rig.exchange.loadConfiguration(rig.exchange.settingImage());  // an upload under way
    ctrl().LOAD_BAR->setValue(30);
    rig.steps(9);
    EXPECT_EQ(ctrl().ONLINE->color(), LampColor::Green) << "nine failures leave the link up";
    EXPECT_EQ(ctrl().ONLINE->color(), LampColor::Green);
    rig.step();
    EXPECT_EQ(ctrl().ONLINE->color(), LampColor::Yellow);
    EXPECT_TRUE(allAre(offlineLamps(), LampColor::Gray));
    EXPECT_TRUE(ctrl().VER->text().isEmpty());
    EXPECT_EQ(ctrl().LOAD_BAR->value(), 0);
    EXPECT_TRUE(rig.state.LOADING) << "the upload waits for the link";
    EXPECT_TRUE(rig.view.messages.empty());
    EXPECT_TRUE(module(2).Cd->isChecked());
    EXPECT_EQ(module(2).TD1->text(), "12");
    EXPECT_EQ(module(2).Ut->currentIndex(), 3);
    EXPECT_EQ(module(2).geometry(), panelGeometry);

    const int clears = rig.view.clears;
    rig.step();
    EXPECT_EQ(rig.view.clears, clears + 1) << "repeated at every failure while down";
}

// What the exchange reports, the window shows as a box: one for a port failure, however
// many periods follow it.
TEST_F(IndicationTest, APortFailureIsOneErrorBoxAndTheOfflineIndication) {
    linkUp();
    rig.port.failWrite = true;
    rig.steps(3);
    ASSERT_EQ(w.dialogs.messages.size(), 1u);
    EXPECT_EQ(w.dialogs.messages[0],
              std::make_pair(MessageKind::Error, QString::fromUtf8(PORT_ERROR_TEXT)));
    EXPECT_EQ(ctrl().ONLINE->color(), LampColor::Yellow);
    EXPECT_TRUE(allAre(offlineLamps(), LampColor::Gray));
}

TEST_F(IndicationTest, IdleModulesAreGrayedAfterEveryAcceptedRead) {
    setDriveType(3, 0);
    linkUp();
    EXPECT_TRUE(allAre(idleLamps(3), LampColor::Gray));
    EXPECT_TRUE(allAre(module(4).lamps(), LampColor::Green));

    const std::size_t shows = w.shown.size();
    rig.controller.registers()[highByteOf(DELAY_ON_1(2))] ^=
        1;  // the controller changes: the display is refreshed
    rig.steps(2);
    ASSERT_EQ(w.shown.size(), shows + 1);
    EXPECT_TRUE(allAre(idleLamps(3), LampColor::Gray));
    EXPECT_TRUE(allAre(module(4).lamps(), LampColor::Green));
}

TEST_F(IndicationTest, AnIdleMasterUnitKeepsItsStateRelayAndCommandSignalLamps) {
    setDriveType(0, 0);
    linkUp();
    EXPECT_TRUE(allAre(idleLamps(0), LampColor::Gray));
    ModulePanel& master = module(0);
    std::vector<Lamp*> kept{master.STATE, master.CS1, master.CS2, master.CU1, master.CU2};
    kept.insert(kept.end(), master.RELAY.begin(), master.RELAY.end());
    EXPECT_TRUE(allAre(kept, LampColor::Green));
    EXPECT_EQ(ctrl().PUSK->color(), LampColor::Green);
}

TEST_F(IndicationTest, LinkBackWithAnUnchangedImageRepaintsOnceThenGraysTheIdleModulesAgain) {
    setDriveType(3, 0);
    linkUp();
    outage();
    const std::size_t shows = w.shown.size();
    rig.step();  // first accepted read: equals DEV_IMG, so only the graying asks for a repaint
    EXPECT_EQ(w.shown.size(), shows + 1);
    EXPECT_EQ(ctrl().ONLINE->color(), LampColor::Green);
    EXPECT_TRUE(allAre(module(4).lamps(), LampColor::Green));
    EXPECT_TRUE(allAre(idleLamps(3), LampColor::Green)) << "the repaint colours them too";
    rig.steps(2);  // the 116-register read, then one more
    EXPECT_TRUE(allAre(idleLamps(3), LampColor::Gray));
    EXPECT_TRUE(allAre(module(4).lamps(), LampColor::Green));
}

TEST_F(IndicationTest, WithEveryModuleIdleNothingRepaintsAfterAnOutage) {
    for (int k = 0; k < MODULE_COUNT; ++k) setDriveType(k, 0);
    linkUp();
    outage();
    const std::size_t shows = w.shown.size();
    rig.steps(3);
    EXPECT_EQ(w.shown.size(), shows);
    EXPECT_EQ(ctrl().ONLINE->color(), LampColor::Green);
    EXPECT_EQ(module(0).STATE->color(), LampColor::Gray);
    EXPECT_EQ(ctrl().PUSK->color(), LampColor::Gray);
    EXPECT_TRUE(ctrl().VER->text().isEmpty());
}

TEST_F(IndicationTest, GrayingPassesOverAModuleWhoseFirstOutputIsAlreadyGray) {
    Image image{};  // every module idle
    image[16 * 5 + 1] = TYPE_CODE;
    for (Lamp* lamp : w.moduleLamps) lamp->setColor(LampColor::Red);
    module(2).OUT1->setColor(LampColor::Gray);

    EXPECT_FALSE(GrayIdleModules(w.window, image));
    EXPECT_EQ(module(2).IN[0]->color(), LampColor::Red) << "module 2 counts as grayed";
    EXPECT_TRUE(allAre(idleLamps(1), LampColor::Gray));
    EXPECT_TRUE(allAre(module(5).lamps(), LampColor::Red));

    module(5).OUT1->setColor(LampColor::Gray);
    EXPECT_TRUE(GrayIdleModules(w.window, image)) << "a used module is gray";
    image[16 * 5 + 1] = 0x40;  // bits 6 and 7 are not part of the type code
    EXPECT_FALSE(GrayIdleModules(w.window, image));
}

// The real window and its field bindings behind the exchange, so that a lamp the operator
// toggles is what the collection reads back.
using test::BoundWindowRig;

// Output 1 of an idle module switched on from its gray lamp is written on; the module is
// grayed again once the write is confirmed, and the gray lamp then keeps the output on: only
// the operator switches it off.
TEST(IdleModuleIndication, AToggledOutputIsWrittenOnAndStaysOnWhenGrayedAgain) {
    BoundWindowRig w;
    test::ExchangeRig& rig = w.rig;
    constexpr int K = 3;
    constexpr int OUTPUTS_REG = 8 * K + 3;
    for (int k = 0; k < MODULE_COUNT; ++k)
        rig.controller.registers()[lowByteOf(CONFIG_REG(k))] =
            k == K ? 0 : static_cast<std::uint8_t>(TYPE_CODE);
    rig.steps(3);
    Lamp* out1 = w.window.DEV[K]->OUT1;
    ASSERT_EQ(out1->color(), LampColor::Gray);

    w.fields.OUT1_kMouseUp(K);
    ASSERT_EQ(out1->color(), LampColor::Red);
    std::vector<int>& written = rig.controller.writtenRegisters;
    for (int i = 0; i < 4 && written.empty(); ++i) rig.step();
    ASSERT_EQ(written, std::vector<int>{OUTPUTS_REG});
    EXPECT_EQ(registerValue(rig.controller.registers(), OUTPUTS_REG) & 1, 1);

    rig.step();  // the confirmation
    EXPECT_EQ(out1->color(), LampColor::Red);
    rig.step();  // the accepted read reply after it
    EXPECT_EQ(out1->color(), LampColor::Gray);

    rig.steps(6);
    EXPECT_EQ(written, std::vector<int>{OUTPUTS_REG});
    EXPECT_EQ(registerValue(rig.controller.registers(), OUTPUTS_REG) & 1, 1);

    w.fields.OUT1_kMouseUp(K);  // gray becomes red: still on, nothing to write
    w.fields.OUT1_kMouseUp(K);  // red becomes green: the operator's off
    for (int i = 0; i < 4 && written.size() < 2; ++i) rig.step();
    ASSERT_EQ(written, (std::vector<int>{OUTPUTS_REG, OUTPUTS_REG}));
    EXPECT_EQ(registerValue(rig.controller.registers(), OUTPUTS_REG) & 1, 0);
}

// The repaint after an outage shows what is still to be written: a delay typed into the
// window's field while the link was down is written when it returns.
TEST(IdleModuleIndication, ADelayTypedDuringAnOutageIsWrittenWhenTheLinkReturns) {
    BoundWindowRig w;
    test::ExchangeRig& rig = w.rig;
    for (int k = 0; k < MODULE_COUNT; ++k)
        rig.controller.registers()[lowByteOf(CONFIG_REG(k))] = static_cast<std::uint8_t>(TYPE_CODE);
    setRegisterValue(rig.controller.registers(), DELAY_ON_1(2),
                     10);  // module 2's switch-on delay 1
    rig.steps(3);
    rig.controller.connected = false;
    rig.steps(12);
    ASSERT_EQ(rig.state.LINK_CNT, 0);

    LimitedLineEdit* delay = w.window.DEV[2]->TD1;
    test::typeEntry(delay, "15");
    rig.controller.connected = true;
    std::vector<int>& written = rig.controller.writtenRegisters;
    for (int i = 0; i < 8 && written.empty(); ++i) rig.step();
    EXPECT_EQ(written, std::vector<int>{20});
    EXPECT_EQ(registerValue(rig.controller.registers(), DELAY_ON_1(2)), 15);
    EXPECT_EQ(delay->text(), "15");
}

}  // namespace
}  // namespace zarvo
