// SPDX-License-Identifier: GPL-3.0-or-later
// The window on screens of every size and scale: it opens inside the available area, the strip
// scrolls inside it in both directions, maximised it fills that area, and on a screen large
// enough it keeps its normal size. Each screen is the offscreen platform's, in a child process
// of this test program (a screen and a scale are fixed before the application exists).
#include <gtest/gtest.h>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>
#include <tuple>

#include "support/case_name.h"
#include "support/fake_dialogs.h"
#include "ui/app/zarvo_app.h"
#include "ui/operator/qt_dialogs.h"

namespace zarvo {
namespace {

const char* const CHILD_ENV = "ZARVO_FIT_CHILD";

// In the child: the whole window (the status bar included), its tool windows, boxes and
// dialogs, with its own screen.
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

// Every top-level window of the program, as it is shown: inside the available area, and each
// of its buttons in sight.
void expectInside(QWidget& window, const char* what) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect outer = window.frameGeometry();
    EXPECT_TRUE(area.contains(outer))
        << what << " at " << outer.x() << "," << outer.y() << " " << outer.width() << "x"
        << outer.height() << " in " << area.width() << "x" << area.height();
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (!button->isVisibleTo(&window)) continue;
        const QRect at(button->mapToGlobal(QPoint(0, 0)), button->size());
        EXPECT_TRUE(area.contains(at)) << what << ": " << button->text().toStdString();
    }
}

TEST_F(WindowInScreen, ToolWindowsBoxesAndDialogsOpenInside) {
    ZarvoApp app(dialogs, {});
    app.window().show();
    settle();
    app.journal().window().show();
    settle();
    expectInside(app.journal().window(), "journal");
    app.diagnostics().monitor().show();
    settle();
    expectInside(app.diagnostics().monitor(), "monitor");
    app.test().window().show();
    settle();
    expectInside(app.test().window(), "test window");

    // A long text, wrapped by the box: placed over the window, inside the screen.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Предупреждение"),
                    QStringLiteral("Ошибка компорта! Проверьте подключение. ").repeated(30),
                    QMessageBox::Ok, &app.window());
    box.show();
    settle();
    expectInside(box, "message box");
    box.close();

    QFileDialog files(&app.window());
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.resize(2000, 1500);
    files.show();
    settle();
    expectInside(files, "file dialog");
    files.close();

    // The list of an upload, 120 lines long, as the real dialogs show it.
    QtDialogs real(&app.window());
    bool checked = false;
    QTimer::singleShot(0, [&] {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        QWidget* open = QApplication::activeModalWidget();
        if (!open) open = app.window().findChild<QDialog*>(QStringLiteral("LIST_QUESTION"));
        if (open) {
            expectInside(*open, "upload list");
            checked = true;
            static_cast<QDialog*>(open)->reject();
        }
    });
    QStringList lines;
    for (int i = 0; i < 120; ++i)
        lines << QStringLiteral("рег. %1 · ГЛОР-МР №1 · Задержка вкл. 1: 102 → 15").arg(i);
    EXPECT_FALSE(real.listQuestion(QStringLiteral("Загрузка"), QStringLiteral("Файл"), lines,
                                   QStringLiteral("Записать 120 регистров в контроллер?")));
    EXPECT_TRUE(checked);
}

// A place remembered on a larger screen (a docking station's) is fitted to this one.
TEST_F(WindowInScreen, ARememberedGeometryIsFittedToTheScreen) {
    QByteArray saved;
    {
        QWidget elsewhere;
        elsewhere.setGeometry(2200, 1200, 1650, 900);
        saved = elsewhere.saveGeometry();
    }
    ZarvoApp app(dialogs, {});
    app.window().show();
    settle();
    app.journal().window().restoreGeometry(saved);
    app.journal().window().show();
    settle();
    expectInside(app.journal().window(), "journal restored");
}

// The link lamp and the slave address stay in sight in the status bar, without scrolling,
// while a message is shown too.
TEST_F(WindowInScreen, TheLinkLampAndTheAddressStayInSight) {
    ZarvoApp app(dialogs, {});
    MainWindow& win = app.window();
    win.setWindowState(Qt::WindowNoState);
    win.show();
    settle();
    for (const bool message : {false, true}) {
        if (message) win.statusBar()->showMessage(QString(300, QLatin1Char('x')));
        settle();
        for (const char* name : {"STATUS_ONLINE", "STATUS_ADDRESS"}) {
            QWidget* shown = win.statusBar()->findChild<QWidget*>(QString::fromLatin1(name));
            ASSERT_NE(shown, nullptr) << name;
            EXPECT_TRUE(shown->isVisible()) << name;
            const QRect at(shown->mapTo(&win, QPoint(0, 0)), shown->size());
            EXPECT_TRUE(win.rect().contains(at)) << name << " with message " << message;
            EXPECT_FALSE(shown->visibleRegion().isEmpty()) << name;
        }
    }
    EXPECT_EQ(app.diagnostics().statusBar().slaveAddressText(), QStringLiteral("· адрес 1"));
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
    EXPECT_TRUE(output.contains("[  PASSED  ] 5 tests")) << output.toStdString();
}

// 1366 × 768 and 1920 × 1080 at 150 % are 910 × 512 and 1280 × 720 in the window's pixels.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenFit,
                         ::testing::Values(Screen{1366, 768, "1.5"}, Screen{1920, 1080, "1.5"},
                                           Screen{1366, 768, "1"}, Screen{1920, 1080, "1"},
                                           Screen{2560, 1440, "1.25"}),
                         ::zarvo::test::CaseName());

}  // namespace
}  // namespace zarvo
