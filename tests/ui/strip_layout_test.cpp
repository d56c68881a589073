// SPDX-License-Identifier: GPL-3.0-or-later
// The panel strip: placing, collapsing and opening, fitting to the module count, the
// background picture and the minimum window height.
#include <gtest/gtest.h>
#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QWheelEvent>
#include <vector>

#include "support/case_name.h"
#include "support/test_input.h"
#include "ui/bindings/field_bindings.h"
#include "ui/window/main_window.h"

namespace zarvo {
namespace {

// Shows the main window at a fixed normal size and measures its strip of eleven panels: CTRL, then
// DEV_0 to DEV_9. The tests collapse, open and fit panels, by simulated clicks or by calling the
// window's handlers, then compare positions and widths worked out from a few numbers: CTRL is 128
// px wide open, a module 256, a collapsed panel 8, and 3 px separate neighbours. After most
// changes they also check that the background still fills the client area.
class StripTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The window starts maximised, so the state is cleared first for the size below to take
        // effect.
        win.setWindowState(Qt::WindowNoState);
        win.resize(1200, 800);
        win.show();
        QApplication::processEvents();
    }

    std::vector<int> leftEdges() const {
        std::vector<int> edges;
        for (const StripPanel* panel : win.panels()) edges.push_back(panel->x());
        return edges;
    }
    std::vector<int> widths() const {
        std::vector<int> all;
        for (const StripPanel* panel : win.panels()) all.push_back(panel->width());
        return all;
    }
    // The background is placed in client coordinates from (0, 0), so it must not move or grow with
    // the strip, however long or scrolled that is.
    void expectBackgroundCoversClient() const {
        EXPECT_EQ(win.BACKGROUND->geometry(), QRect(QPoint(0, 0), win.clientSize()));
    }
    static void click(QWidget* widget, QPoint at) { test::clickAt(widget, at); }

    MainWindow win;
};

// CTRL takes 128 + 3 = 131 px and each module 256 + 3 = 259, so DEV_1 starts at 131 + 259 = 390.
// The last panel starts at 2462 and the strip ends at 2462 + 256 = 2718, with no gap after it.
TEST_F(StripTest, AllOpenPanelsStandThreePixelsApart) {
    EXPECT_EQ(leftEdges(),
              (std::vector<int>{0, 131, 390, 649, 908, 1167, 1426, 1685, 1944, 2203, 2462}));
    EXPECT_EQ(win.stripEnd(), 2718);
    for (const StripPanel* panel : win.panels()) {
        EXPECT_EQ(panel->y(), 2);
        EXPECT_EQ(panel->height(), 696);
    }
    EXPECT_EQ(win.scrollX(), 0) << "the window opens at the left end of the strip";
    expectBackgroundCoversClient();
}

TEST_F(StripTest, CollapseMarksNarrowPanelsAndStripesOpenThemAgain) {
    click(win.CTRL->MIN, {3, 6});
    // A collapsed panel takes 8 + 3 = 11 px, so DEV_0 moves from 131 to 11 while the open modules
    // keep their step of 259.
    EXPECT_EQ(win.CTRL->width(), 8);
    EXPECT_EQ(win.DEV[0]->x(), 11);
    EXPECT_EQ(win.DEV[5]->x(), 11 + 259 * 5);
    expectBackgroundCoversClient();

    for (ModulePanel* panel : win.DEV) click(panel->MIN, {3, 6});
    EXPECT_EQ(leftEdges(), (std::vector<int>{0, 11, 22, 33, 44, 55, 66, 77, 88, 99, 110}));
    // Ten steps of 11 px and the last stripe: 110 + 8 = 118.
    EXPECT_EQ(win.stripEnd(), 118);
    expectBackgroundCoversClient();

    // Once collapsed, the panel itself is the target: x = 4 is the middle of its 8 px stripe.
    click(win.CTRL, {4, 300});
    click(win.DEV[3], {4, 300});
    EXPECT_EQ(win.CTRL->width(), 128);
    EXPECT_EQ(win.DEV[3]->width(), 256);
    // CTRL is open again and DEV_0 to DEV_2 are still stripes: 131 + 3 * 11 = 164. DEV_4 follows
    // the reopened DEV_3 at 164 + 259 = 423.
    EXPECT_EQ(win.DEV[3]->x(), 131 + 3 * 11);
    EXPECT_EQ(win.DEV[4]->x(), 131 + 3 * 11 + 259);
}

// A click on a panel's surface opens it only when it is collapsed. On an open panel it must
// neither collapse it nor shift its neighbours, and the same goes for a click that lands on a
// label.
TEST_F(StripTest, ClickOnAnOpenPanelOrOnItsControlsChangesNothing) {
    const auto before = leftEdges();
    click(win.DEV[2], {200, 680});  // bare surface right of "Норма/Неисправность"
    click(win.DEV[2]->Labstate, {5, 5});
    click(win.CTRL, {100, 680});
    EXPECT_EQ(leftEdges(), before);
    for (const StripPanel* panel : win.panels()) EXPECT_TRUE(panel->isOpen());
}

// One call of FitModulePanels and the width expected of each panel after it.
struct FitCase {
    int moduleCount;
    bool linkDown;
    std::vector<int> expectedWidths;  // CTRL, DEV_0 .. DEV_9
};
// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter in place
// of its raw bytes.
void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.moduleCount << " modules" << (c.linkDown ? " link down" : "");
}

class FitTest : public StripTest, public ::testing::WithParamInterface<FitCase> {};

// Before each fit the operator has collapsed DEV_0, DEV_1 and DEV_5.
TEST_P(FitTest, OpensThePresentModulesOnly) {
    const FitCase& c = GetParam();
    // Collapsing a mixed set first shows both effects of a fit: present modules closed by hand
    // must open again, and absent ones that were open must collapse.
    for (int k : {0, 1, 5}) win.MIN_kClick(k);
    win.FitModulePanels(c.moduleCount, c.linkDown);
    EXPECT_EQ(widths(), c.expectedWidths);
    // Positions are rebuilt from the real widths, so a panel that was resized without moving those
    // to its right is caught here by name.
    int x = 0;
    for (const StripPanel* panel : win.panels()) {
        EXPECT_EQ(panel->x(), x) << panel->objectName().toStdString();
        x += panel->width() + 3;
    }
    expectBackgroundCoversClient();
}

// The state set up by hand in the test, expected when the fit must leave the panels alone: with a
// count of 0, or with the link down even though a count of 7 is given.
const std::vector<int> COLLAPSED_BY_HAND{128, 8, 8, 256, 256, 256, 8, 256, 256, 256, 256};

// With a count of 1 or 3, that many modules are open and the others are stripes. A count of 200 is
// more than the ten panels there are and gives the same result as 10.
INSTANTIATE_TEST_SUITE_P(
    ModuleCounts, FitTest,
    ::testing::Values(FitCase{0, false, COLLAPSED_BY_HAND}, FitCase{7, true, COLLAPSED_BY_HAND},
                      FitCase{1, false, {128, 256, 8, 8, 8, 8, 8, 8, 8, 8, 8}},
                      FitCase{3, false, {128, 256, 256, 256, 8, 8, 8, 8, 8, 8, 8}},
                      FitCase{10, false, {128, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256}},
                      FitCase{200, false, {128, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256}}),
    ::zarvo::test::CaseName());

// The names of the controls the Tab key visits, going round from SAVE_CFG.
QSet<QString> tabWalk(MainWindow& win) {
    // A set ignores repeated visits, so the walk need not know when it has come full circle; 40
    // presses are well over the eleven stops expected at most. The walk ends early if no widget
    // has the focus.
    QSet<QString> visited;
    win.CTRL->SAVE_CFG->setFocus();
    for (int i = 0; i < 40; ++i) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused) break;
        visited.insert(focused->objectName());
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(focused, &tab);
    }
    return visited;
}

// The event goes straight to the widget whether or not it has the focus, so a collapsed control
// has to refuse the key itself.
void sendKey(QWidget* widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

void sendWheelDown(QWidget* widget) {
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    // An angle delta of -120 is one notch of a usual wheel, turned towards the user; on an open
    // combo box it moves the choice one item down.
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

// Fitted to three modules, the Tab key stays in the open panels, and a collapsed panel's
// controls take no key and no wheel; opened again, they take them.
TEST_F(StripTest, CollapsedPanelsTakeNoFocusKeyOrWheel) {
    FieldBindings bindings(win);
    bindings.ShowImage(Image{});  // every radio group shows a choice: a Tab stop each
    win.FitModulePanels(3, false);
    // Widgets get the keyboard focus only in an active window, and the Tab walk depends on it.
    win.activateWindow();
    QApplication::processEvents();
    // Each open module adds two stops, ONE_k and R_k; the other three belong to the strip as a
    // whole. Nothing of DEV_3 to DEV_9 may appear.
    const QSet<QString> open{"SAVE_CFG", "LOAD_CFG", "ONE_0", "R_0", "CSR",
                             "ONE_1",    "R_1",      "ONE_2", "R_2"};
    EXPECT_EQ(tabWalk(win), open);

    ModulePanel& hidden = *win.DEV[5];
    // A combo box, a radio button and a line edit stand for the kinds of control that could take
    // input.
    for (QWidget* control : std::initializer_list<QWidget*>{hidden.Ut, hidden.R, hidden.TD1}) {
        control->setFocus();  // as a click would
        EXPECT_FALSE(control->hasFocus()) << control->objectName().toStdString();
    }
    // Each of these events would change a control that accepts it: move a radio choice, type a
    // digit or step the combo box. The values checked below must stay as the empty image set them.
    sendKey(hidden.R, Qt::Key_Down);
    sendKey(hidden.ONE, Qt::Key_Down);
    sendKey(hidden.TD1, Qt::Key_5);
    sendWheelDown(hidden.Ut);
    sendKey(hidden.Ut, Qt::Key_Down);
    EXPECT_TRUE(hidden.R->isChecked());
    EXPECT_TRUE(hidden.ONE->isChecked());
    EXPECT_EQ(hidden.TD1->text(), "0");
    EXPECT_EQ(hidden.Ut->currentIndex(), 0);

    win.DEV_kClick(5);
    QSet<QString> withFive = open;
    withFive += QSet<QString>{"ONE_5", "R_5"};
    EXPECT_EQ(tabWalk(win), withFive);
    // The same wheel and Down key now take effect, which shows that the refusals above came from
    // the collapsed state and not from events that do nothing.
    hidden.Ut->setFocus();
    sendWheelDown(hidden.Ut);
    EXPECT_EQ(hidden.Ut->currentIndex(), 1);
    hidden.R->setFocus();
    sendKey(hidden.R, Qt::Key_Down);
    EXPECT_TRUE(hidden.NZ->isChecked());

    win.MIN_kClick(5);
    EXPECT_EQ(tabWalk(win), open);
}

// Fitting decides about the modules only: a CTRL panel that the operator collapsed stays a stripe,
// and the modules are placed after its 11 px.
TEST_F(StripTest, FitLeavesACollapsedControlPanelCollapsed) {
    win.MIN_CTRLClick();
    win.FitModulePanels(2, false);
    EXPECT_EQ(win.CTRL->width(), 8);
    EXPECT_EQ(win.DEV[1]->x(), 11 + 259);
    // CTRL's 11 px, two open modules, eight stripes, less the gap that no panel follows: 11 + 518
    // + 88 - 3 = 614.
    EXPECT_EQ(win.stripEnd(), 11 + 2 * 259 + 8 * 11 - 3);
}

TEST_F(StripTest, StripEndFollowsTheModuleCount) {
    for (int n = 1; n <= 10; ++n) {
        win.FitModulePanels(n, false);
        // With every module collapsed the strip would end at 131 + 10 * 11 - 3 = 238, and each one
        // opened adds 256 - 8 = 248. For n = 10 this gives the 2718 of the fully open strip.
        EXPECT_EQ(win.stripEnd(), 238 + 248 * n) << n;
    }
}

TEST_F(StripTest, NarrowerStripPullsTheViewBackInRange) {
    // Far beyond the end on purpose: the position is limited to where the strip's right edge meets
    // that of the client area.
    win.setScrollX(100000);
    EXPECT_EQ(win.scrollX(), 2718 - win.clientSize().width());
    win.FitModulePanels(2, false);
    EXPECT_EQ(win.stripEnd(), 734);
    // At 734 px the strip fits into the window, so no scroll range is left and the view returns to
    // the left end.
    EXPECT_EQ(win.scrollX(), 0);
    EXPECT_FALSE(win.scrollArea()->horizontalScrollBar()->isVisible());
    expectBackgroundCoversClient();

    win.FitModulePanels(10, false);
    win.setScrollX(500);
    win.MIN_kClick(9);  // narrower, but still wider than the client area
    // The strip now ends at 2718 - 248 = 2470, which leaves room to scroll beyond 500, so the view
    // must not jump.
    EXPECT_EQ(win.scrollX(), 500);
}

TEST_F(StripTest, BackgroundFollowsTheClientAreaOnResize) {
    // The sizes cover a window wider than the whole strip and two too low for the panels, where a
    // vertical scroll bar takes part of the width.
    for (QSize size : {QSize(900, 650), QSize(3000, 900), QSize(2000, 640)}) {
        win.resize(size);
        QApplication::processEvents();
        expectBackgroundCoversClient();
        EXPECT_EQ(win.clientSize().width() + (win.scrollArea()->verticalScrollBar()->isVisible()
                                                  ? win.scrollArea()->verticalScrollBar()->width()
                                                  : 0),
                  win.width());
    }
    EXPECT_FALSE(win.BACKGROUND->pixmap().isNull()) << "the picture is built into the program";
    // The picture keeps its own size whatever size the label has been given.
    EXPECT_EQ(win.BACKGROUND->pixmap().size(), QSize(2560, 1360));
}

// The window is not shown here, so the maximised state is only a flag and geometry() still holds
// the normal size it will return to.
TEST(WindowStart, OpensMaximisedOverACentredNormalSize) {
    MainWindow win;
    EXPECT_TRUE(win.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(win.geometry().size(), QSize(1556, 884));
    EXPECT_EQ(win.geometry().center(),
              QGuiApplication::primaryScreen()->availableGeometry().center());
    EXPECT_EQ(win.windowTitle(), QStringLiteral("ZARVO 3.20"));
}

// The normal size is the outer one: a frame comes off the client area, and the frame stays
// centred on the desktop. Offscreen there is no frame, so the client area is the outer size.
TEST(WindowStart, NormalGeometryLeavesRoomForTheFrame) {
    const QRect desktop(0, 0, 1920, 1040);
    // Centred in the desktop: (1920 - 1556) / 2 = 182 and (1040 - 884) / 2 = 78.
    EXPECT_EQ(MainWindow::normalGeometry(desktop, QMargins()), QRect(182, 78, 1556, 884));
    const QMargins frame(4, 29, 4, 4);
    const QRect client = MainWindow::normalGeometry(desktop, frame);
    EXPECT_EQ(client.marginsAdded(frame), QRect(182, 78, 1556, 884));
    // The margins come off both sides: 1556 - 4 - 4 = 1548 wide and 884 - 29 - 4 = 851 high.
    EXPECT_EQ(client.size(), QSize(1548, 851));

    MainWindow win;
    win.setWindowState(Qt::WindowNoState);
    win.show();
    QApplication::processEvents();
    EXPECT_EQ(win.frameGeometry().size(), QSize(1556, 884));
}

// Lower than the strip (2 + 696 px), the client area scrolls down to the panels' bottom.
TEST_F(StripTest, VerticalRangeReachesThePanelsBottom) {
    // Below, at and above the 698 px that the panels need. The checks use the client height and
    // not the height asked for, because a horizontal scroll bar can take some of it.
    for (int height : {650, 698, 900}) {
        win.resize(1000, height);
        QApplication::processEvents();
        const QScrollBar* bar = win.scrollArea()->verticalScrollBar();
        SCOPED_TRACE(height);
        EXPECT_EQ(bar->isVisible(), win.clientSize().height() < 698);
        if (bar->isVisible()) {
            // The range is just the part that does not fit: a client height of 640 would give a
            // maximum of 58.
            EXPECT_EQ(bar->maximum(), 698 - win.clientSize().height());
        }
        expectBackgroundCoversClient();
    }
}

TEST_F(StripTest, WindowIsNeverLowerThan600) {
    // resize() sets the size without the frame, while the limit applies to the outer height, so
    // the frame's share is taken off each height asked for. Asking for 500 or 599 gives 600, and
    // 700 stays 700.
    const int decoration = win.frameGeometry().height() - win.height();
    for (int asked : {500, 599, 600, 700}) {  // outer heights
        win.resize(1000, asked - decoration);
        QApplication::processEvents();
        EXPECT_EQ(win.frameGeometry().height(), std::max(asked, 600)) << asked;
    }
    EXPECT_EQ(win.windowTitle(), QStringLiteral("ZARVO 3.20"));
}

}  // namespace
}  // namespace zarvo
