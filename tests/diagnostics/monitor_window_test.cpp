// SPDX-License-Identifier: GPL-3.0-or-later
// The tool windows beside the main one, "Монитор обмена" and "Журнал": each closes by its
// button, Esc and Ctrl+W, and its key (Ctrl+M, Ctrl+J) opens and closes it from the main window
// and from itself.
#include <gtest/gtest.h>
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "support/case_name.h"
#include "support/fake_dialogs.h"
#include "ui/app/zarvo_app.h"

namespace zarvo {
namespace {

struct ToolWindowCase {
    const char* name;
    Qt::Key key;              // with Ctrl: opens and closes it
    const char* closeButton;  // object name
};

class ToolWindows : public ::testing::TestWithParam<ToolWindowCase> {
protected:
    ToolWindows() {
        app.window().show();
        QApplication::processEvents();
    }
    QWidget& tool() {
        return std::string(GetParam().name) == "monitor"
                   ? static_cast<QWidget&>(app.diagnostics().monitor())
                   : static_cast<QWidget&>(app.journal().window());
    }
    // Window shortcuts reach the window that has the focus.
    static void press(QWidget& window, QKeyCombination keys) {
        window.activateWindow();
        QApplication::processEvents();
        QTest::keyClick(&window, keys.key(), keys.keyboardModifiers());
        QApplication::processEvents();
    }
    void open() {
        press(app.window(), Qt::CTRL | GetParam().key);
        ASSERT_TRUE(tool().isVisible());
    }

    test::FakeDialogs dialogs;
    ZarvoApp app{dialogs, {}};
};

TEST_P(ToolWindows, ClosesByItsButton) {
    open();
    auto* close = tool().findChild<QPushButton*>(GetParam().closeButton);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), "Закрыть");
    close->click();
    EXPECT_FALSE(tool().isVisible());
}

TEST_P(ToolWindows, ClosesByEscAndCtrlW) {
    for (QKeyCombination keys : {QKeyCombination(Qt::Key_Escape), Qt::CTRL | Qt::Key_W}) {
        open();
        press(tool(), keys);
        EXPECT_FALSE(tool().isVisible()) << QKeySequence(keys).toString().toStdString();
        EXPECT_TRUE(app.window().isVisible()) << "the main window stays";
    }
}

TEST_P(ToolWindows, ItsKeyOpensItAndClosesItAgain) {
    const QKeyCombination keys = Qt::CTRL | GetParam().key;
    press(app.window(), keys);
    EXPECT_TRUE(tool().isVisible());
    press(tool(), keys);
    EXPECT_FALSE(tool().isVisible()) << "from the tool window itself";
    press(app.window(), keys);
    EXPECT_TRUE(tool().isVisible());
    press(app.window(), keys);
    EXPECT_FALSE(tool().isVisible()) << "from the main window";
    // Esc in the main window is not the tool window's.
    open();
    press(app.window(), QKeyCombination(Qt::Key_Escape));
    EXPECT_TRUE(tool().isVisible());
}

INSTANTIATE_TEST_SUITE_P(Windows, ToolWindows,
                         ::testing::Values(ToolWindowCase{"monitor", Qt::Key_M, "MONITOR_CLOSE"},
                                           ToolWindowCase{"journal", Qt::Key_J, "JOURNAL_CLOSE"}),
                         ::zarvo::test::CaseName());

}  // namespace
}  // namespace zarvo
