// "Монитор обмена" as a window of its own: it closes by its button, Esc and Ctrl+W, and Ctrl+M
// opens and closes it from the main window and from itself.
#include <gtest/gtest.h>
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "link/port_control.h"
#include "support/window_rig.h"
#include "ui/diagnostics.h"

namespace zarvo {
namespace {

class SilentPort : public PortControl {
public:
    void setPortName(const QString&) override {}
    QString portName() const override { return QStringLiteral("ttyUSB0"); }
    bool setBaudRate(int) override { return true; }
    int baudRate() const override { return 9600; }
    bool open() override { return true; }
    void close() override {}
    bool isOpen() const override { return true; }
};

class MonitorWindowTest : public ::testing::Test {
protected:
    MonitorWindowTest() {
        bound.window.show();
        QApplication::processEvents();
    }
    // Ctrl+M, Esc, Ctrl+W are window shortcuts: they reach the window that has the focus.
    static void press(QWidget& window, QKeyCombination keys) {
        window.activateWindow();
        QApplication::processEvents();
        QTest::keyClick(&window, keys.key(), keys.keyboardModifiers());
        QApplication::processEvents();
    }
    void open() {
        diagnostics.showMonitor();
        QApplication::processEvents();
        ASSERT_TRUE(monitor.isVisible());
    }

    test::BoundWindowRig bound;
    SilentPort port;
    Diagnostics diagnostics{bound.window, bound.rig.exchange, port, bound.dialogs};
    TrafficMonitor& monitor = diagnostics.monitor();
};

TEST_F(MonitorWindowTest, ClosesByItsButton) {
    open();
    auto* close = monitor.findChild<QPushButton*>("MONITOR_CLOSE");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), "Закрыть");
    close->click();
    EXPECT_FALSE(monitor.isVisible());
}

TEST_F(MonitorWindowTest, ClosesByEscAndCtrlW) {
    for (QKeyCombination keys : {QKeyCombination(Qt::Key_Escape), Qt::CTRL | Qt::Key_W}) {
        open();
        press(monitor, keys);
        EXPECT_FALSE(monitor.isVisible()) << QKeySequence(keys).toString().toStdString();
        EXPECT_TRUE(bound.window.isVisible()) << "the main window stays";
    }
}

TEST_F(MonitorWindowTest, CtrlMOpensItAndClosesItAgain) {
    press(bound.window, Qt::CTRL | Qt::Key_M);
    EXPECT_TRUE(monitor.isVisible());
    press(monitor, Qt::CTRL | Qt::Key_M);
    EXPECT_FALSE(monitor.isVisible()) << "from the monitor itself";
    press(bound.window, Qt::CTRL | Qt::Key_M);
    EXPECT_TRUE(monitor.isVisible());
    press(bound.window, Qt::CTRL | Qt::Key_M);
    EXPECT_FALSE(monitor.isVisible()) << "from the main window";
    // Esc in the main window is not the monitor's.
    open();
    press(bound.window, QKeyCombination(Qt::Key_Escape));
    EXPECT_TRUE(monitor.isVisible());
}

}  // namespace
}  // namespace zarvo
