// SPDX-License-Identifier: GPL-3.0-or-later
// "Проверка" as a widget: the points grouped by module, a measured delay flagged when it
// disagrees with the configured one, and the window within a 1366 × 768 screen at 150 %.
#include <gtest/gtest.h>

#include <QHeaderView>

#include "image/field_captions.h"
#include "ui/test/test_window.h"

namespace zarvo {
namespace {

class TestWindowWidget : public ::testing::Test {
protected:
    void SetUp() override {
        image[lowByteOf(MODULE_COUNT_REG)] = 10;
        setRegisterValue(image, FIRMWARE_REG, 0x0305);
        for (int k = 0; k < MODULE_COUNT; ++k) {
            setRegisterValue(image, CONFIG_REG(k), 4 | TWO_DRIVES_BIT);
            setRegisterValue(image, DELAY_ON(k, 0), 5);
        }
        run.begin({t0, QStringLiteral("/dev/ttyUSB0"), 1, QStringLiteral("3.05"), 10,
                   QStringLiteral("с")});
        run.replan(image, t0);
        run.readAccepted(image, t0);
    }
    void switchOn(int k, double afterStart) {
        setRegisterValue(image, OUTPUT_REG(k), OUTPUT_BIT(0));
        run.readAccepted(image, t0.addMSecs(1000 + static_cast<qint64>(afterStart * 1000)));
    }

    const QDateTime t0{QDate(2025, 3, 14), QTime(10, 0)};
    Image image{};
    TestRun run;
};

TEST_F(TestWindowWidget, PointsStandUnderTheirModules) {
    TestWindow window(run);
    window.show();
    ASSERT_EQ(window.tree().topLevelItemCount(), MODULE_COUNT);
    for (int k = 0; k < MODULE_COUNT; ++k) {
        const QTreeWidgetItem* module = window.tree().topLevelItem(k);
        EXPECT_EQ(module->text(TestWindow::Point), moduleName(k));
        for (int i = 0; i < module->childCount(); ++i)
            EXPECT_TRUE(module->child(i)
                            ->data(0, Qt::UserRole)
                            .toString()
                            .startsWith(QStringLiteral("m%1.").arg(k)));
    }
    EXPECT_EQ(window.cellText("m3.out2.off", TestWindow::Point),
              QStringLiteral("Выход 2 отключается после останова"));
    EXPECT_EQ(window.cellText("m3.out2.off", TestWindow::State), QStringLiteral("не проверено"));
}

TEST_F(TestWindowWidget, AMeasuredDelayIsSuggestedOrFlagged) {
    run.runCommandConfirmed(CMD_ON, t0.addSecs(1));
    switchOn(1, 5.4);  // 5 s configured: within 0.5 s and 1 s
    switchOn(2, 7.0);
    TestWindow window(run);
    window.setPollSeconds(0.5);
    window.show();
    EXPECT_FALSE(window.flagged("m1.out1.on"));
    EXPECT_EQ(window.cellText("m1.out1.on", TestWindow::State),
              QStringLiteral("наблюдалось: годен?"));
    EXPECT_EQ(window.cellText("m1.out1.on", TestWindow::Measured), QStringLiteral("5,4 с"));
    EXPECT_TRUE(window.flagged("m2.out1.on"));
    EXPECT_EQ(window.cellText("m2.out1.on", TestWindow::State),
              QStringLiteral("наблюдалось: расходится"));
    // The engineer decides: a decided point is no longer flagged.
    run.judge("m2.out1.on", PointResult::Pass, QStringLiteral("по месту"), QString(),
              t0.addSecs(20));
    window.runChanged();
    EXPECT_FALSE(window.flagged("m2.out1.on"));
    EXPECT_EQ(window.cellText("m2.out1.on", TestWindow::Decision), QStringLiteral("годен"));
}

// 1366 × 768 at 150 % is 910 × 512 in the window's pixels; the frame takes some 40 of them.
TEST_F(TestWindowWidget, FitsALaptopScreenAt150Percent) {
    TestWindow window(run);
    window.show();
    EXPECT_LE(window.width(), 910);
    EXPECT_LE(window.height(), 512 - 40);
    EXPECT_LE(window.minimumSizeHint().width(), 910);
    EXPECT_LE(window.minimumSizeHint().height(), 512 - 40);
    // The columns that say what happened stand in sight at that width.
    const QHeaderView* header = window.tree().header();
    EXPECT_LE(
        header->sectionPosition(TestWindow::Measured) + header->sectionSize(TestWindow::Measured),
        window.tree().viewport()->width());
}

}  // namespace
}  // namespace zarvo
