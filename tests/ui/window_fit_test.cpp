// SPDX-License-Identifier: GPL-3.0-or-later
// The window on screens of every size and scale: it opens inside the available area, the strip
// scrolls inside it in both directions, maximised it fills that area, and on a screen large
// enough it keeps its normal size. Each screen is the offscreen platform's, in a child process
// of this test program (a screen and a scale are fixed before the application exists).
#include <gtest/gtest.h>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cstdlib>
#include <tuple>

#include "support/case_name.h"
#include "support/fake_dialogs.h"
#include "ui/window/zarvo_app.h"

namespace zarvo {
namespace {

const char* const CHILD_ENV = "ZARVO_FIT_CHILD";

// In the child: the whole window (the status bar included), with its own screen.
class WindowInScreen : public ::testing::Test {
protected:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet(CHILD_ENV)) GTEST_SKIP() << "run by ScreenFit";
    }
    static QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }
    static bool largeScreen() {
        return available().width() >= MainWindow::NORMAL_WIDTH &&
               available().height() >= MainWindow::NORMAL_HEIGHT;
    }
    static void settle() {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    // Both ends of the strip and of the panels can be scrolled to whenever they do not fit.
    static void expectStripReachable(MainWindow& win) {
        const QSize client = win.clientSize();
        const QScrollBar* across = win.scrollArea()->horizontalScrollBar();
        const QScrollBar* down = win.scrollArea()->verticalScrollBar();
        EXPECT_EQ(across->isVisible(), client.width() < win.stripEnd());
        EXPECT_EQ(down->isVisible(), client.height() < PANEL_TOP + PANEL_HEIGHT);
        if (across->isVisible()) {
            EXPECT_EQ(across->maximum(), win.stripEnd() - client.width());
        }
        if (down->isVisible()) {
            EXPECT_EQ(down->maximum(), PANEL_TOP + PANEL_HEIGHT - client.height());
        }
        // The status bar, with the button of the monitor, lies inside the window.
        const QRect bar(win.statusBar()->mapTo(&win, QPoint(0, 0)), win.statusBar()->size());
        EXPECT_TRUE(win.rect().contains(bar)) << "status bar outside the window";
    }

    test::FakeDialogs dialogs;
};

TEST_F(WindowInScreen, OpensInsideTheAvailableArea) {
    ZarvoApp app(dialogs, {});
    MainWindow& win = app.window();
    win.setWindowState(Qt::WindowNoState);
    win.show();
    settle();
    SCOPED_TRACE(::testing::Message()
                 << "available " << available().width() << "x" << available().height());
    EXPECT_TRUE(available().contains(win.frameGeometry()))
        << "window at " << win.frameGeometry().x() << "," << win.frameGeometry().y() << " "
        << win.frameGeometry().width() << "x" << win.frameGeometry().height();
    if (largeScreen()) {
        EXPECT_EQ(win.frameGeometry().size(),
                  QSize(MainWindow::NORMAL_WIDTH, MainWindow::NORMAL_HEIGHT));
    }
    expectStripReachable(win);

    // The least height the operator can drag it to is still inside the screen.
    win.resize(win.width(), 100);
    settle();
    EXPECT_LE(win.frameGeometry().height(), available().height());
    EXPECT_GE(win.frameGeometry().height(), std::min(600, available().height()));
    expectStripReachable(win);
}

TEST_F(WindowInScreen, MaximisedFillsTheAvailableArea) {
    ZarvoApp app(dialogs, {});
    MainWindow& win = app.window();
    win.showMaximized();
    settle();
    // A pixel of rounding at a fractional scale: the platform's frame is whole device pixels.
    const QRect outer = win.frameGeometry();
    const QRect area = available();
    for (const auto& [edge, got, want] : {std::tuple{"left", outer.left(), area.left()},
                                          {"top", outer.top(), area.top()},
                                          {"right", outer.right(), area.right()},
                                          {"bottom", outer.bottom(), area.bottom()}}) {
        EXPECT_LE(std::abs(got - want), 1) << edge << " at " << got << ", the area's at " << want;
    }
    expectStripReachable(win);
}

struct Screen {
    int width;
    int height;
    const char* scale;
};
void PrintTo(const Screen& s, std::ostream* os) {
    *os << s.width << "x" << s.height << " at " << s.scale;
}

class ScreenFit : public ::testing::TestWithParam<Screen> {};

TEST_P(ScreenFit, WindowFitsTheScreen) {
    const Screen& screen = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral(R"({"screens": [{"name": "Laptop", "x": 0, "y": 0, "width": %1,
        "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(screen.width)
                   .arg(screen.height)
                   .toUtf8());
    file.close();

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(screen.scale));
    env.insert(QString::fromLatin1(CHILD_ENV), QStringLiteral("1"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=WindowInScreen.*")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 2 tests")) << output.toStdString();
}

// 1366 × 768 and 1920 × 1080 at 150 % are 910 × 512 and 1280 × 720 in the window's pixels.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenFit,
                         ::testing::Values(Screen{1366, 768, "1.5"}, Screen{1920, 1080, "1.5"},
                                           Screen{1366, 768, "1"}, Screen{1920, 1080, "1"},
                                           Screen{2560, 1440, "1.25"}),
                         ::zarvo::test::CaseName());

}  // namespace
}  // namespace zarvo
