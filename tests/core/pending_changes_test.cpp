// Changes waiting to be written: kept over an outage when the controller did not change
// meanwhile, and not thrown away with a register the controller refuses.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "link/exchange.h"
#include "support/exchange_rig.h"

namespace zarvo {
namespace {

// Lamps gray from an offline reset until a display paints them, as the window's are, with a
// used module: after an outage the idle graying asks for a repaint.
class GrayingView : public test::RecordingView {
public:
    bool GrayIdleModules(const Image&) override { return lampsGray; }
    void ShowImage(const Image& image) override {
        RecordingView::ShowImage(image);
        lampsGray = false;
    }
    void ClearIndication() override {
        RecordingView::ClearIndication();
        lampsGray = true;
    }
    bool lampsGray = true;
};

class PendingChangesTest : public ::testing::Test {
protected:
    PendingChangesTest() {
        Image& regs = rig.controller.regs;
        setRegisterValue(regs, 4, 0x0101);
        setRegisterValue(regs, 20, 10);
        setRegisterValue(regs, 38, 30);
        setRegisterValue(regs, FIRMWARE_REG, 0x0305);
        setRegisterValue(regs, MODULE_COUNT_REG, 3);
    }
    void linkUp() {
        rig.steps(3);
        ASSERT_EQ(rig.exchange.LINK_CNT, 10);
        ASSERT_EQ(rig.exchange.REG_CNT, MAP_116.REG_CNT);
    }
    void typeValue(int reg, std::uint16_t value) {
        setRegisterValue(rig.view.controls, reg, value);
    }
    // What the load does: the file into SET_IMG, shown, and its upload started.
    void loadFile(const std::vector<std::pair<int, std::uint16_t>>& values) {
        Image& set = rig.exchange.SET_IMG;
        for (const auto& [reg, value] : values) setRegisterValue(set, reg, value);
        rig.view.ShowImage(set);
        rig.exchange.startUpload();
    }
    Exchange& ex() { return rig.exchange; }
    std::uint16_t controllerValue(int reg) const { return registerValue(rig.controller.regs, reg); }

    test::RigOf<GrayingView> rig;
};

struct OutageCase {
    const char* name;
    bool fileLoaded;         // else a delay is typed
    bool controllerChanged;  // someone changed a setting at the controller meanwhile
};
void PrintTo(const OutageCase& c, std::ostream* os) {
    *os << c.name;
}

class ChangesMadeDuringAnOutage : public PendingChangesTest,
                                  public ::testing::WithParamInterface<OutageCase> {};

TEST_P(ChangesMadeDuringAnOutage, AreWrittenUnlessTheControllerChanged) {
    const OutageCase& c = GetParam();
    linkUp();
    rig.controller.connected = false;
    rig.steps(12);
    ASSERT_EQ(ex().LINK_CNT, 0);

    if (c.fileLoaded) {
        loadFile({{4, 0x0202}, {20, 15}, {100, 0x0003}});
    } else {
        typeValue(20, 15);
    }
    if (c.controllerChanged) setRegisterValue(rig.controller.regs, 30, 7);
    rig.controller.connected = true;
    rig.steps(12);

    ASSERT_EQ(ex().LINK_CNT, 10);
    const std::vector<int> expected = c.controllerChanged ? std::vector<int>{}
                                      : c.fileLoaded      ? std::vector<int>{4, 20, 100}
                                                          : std::vector<int>{20};
    EXPECT_EQ(rig.controller.writtenRegisters, expected);
    if (c.controllerChanged) {
        EXPECT_TRUE(imagesEqual(ex().SET_IMG, rig.controller.regs, MAP_116.IMG_LEN));
        EXPECT_EQ(registerValue(rig.view.controls, 20), 10) << "the controls show the controller";
    } else {
        EXPECT_EQ(controllerValue(20), 15);
        EXPECT_EQ(registerValue(rig.view.controls, 20), 15);
    }
    EXPECT_TRUE(imagesEqual(ex().SET_IMG, ex().DEV_IMG, MAP_116.IMG_LEN)) << "nothing left";
}

INSTANTIATE_TEST_SUITE_P(, ChangesMadeDuringAnOutage,
                         ::testing::Values(OutageCase{"TypedDelay", false, false},
                                           OutageCase{"LoadedFile", true, false},
                                           OutageCase{"TypedDelayControllerChanged", false, true},
                                           OutageCase{"LoadedFileControllerChanged", true, true}),
                         [](const ::testing::TestParamInfo<OutageCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace zarvo
