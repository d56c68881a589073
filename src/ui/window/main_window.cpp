// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/main_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>
#include <algorithm>

#include "ui/window/control_factory.h"

namespace zarvo {

// Builds the scrolling strip of panels and keeps it laid out as the window, the panel widths or
// the module count change. Panel widths are the layout state: a click or FitModulePanels sets them
// through setPanelWidth, and PlacePanels then derives positions, scroll bars, picture and content
// size from them. Window resizes reach the same placing through FormResize. Apart from this, the
// change, move and resize events each try to fit the normal size to the window frame, which
// normalGeometryFitted_ lets happen at most once.
MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName("WIN");
    setWindowTitle(QStringLiteral("ZARVO " ZARVO_VERSION));
    setFont(windowFont());

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName("WIN_SCROLL");
    scroll_->setFrameShape(QFrame::NoFrame);
    // PlacePanels sizes the content itself; a resizable scroll area would override that size.
    scroll_->setWidgetResizable(false);
    scroll_->setFocusPolicy(Qt::NoFocus);
    content_ = new QWidget;
    content_->setObjectName("WIN_CONTENT");

    // Created first, so it lies beneath every panel.
    BACKGROUND = new QLabel(content_);
    BACKGROUND->setObjectName("BACKGROUND");
    BACKGROUND->setScaledContents(true);  // stretched, proportions not kept
    BACKGROUND->setPixmap(QPixmap(QStringLiteral(":/background.jpg")));

    CTRL = new ControlPanel(content_);
    connect(CTRL, &StripPanel::collapseClicked, this, &MainWindow::MIN_CTRLClick);
    connect(CTRL, &StripPanel::surfaceClicked, this, &MainWindow::CTRLClick);
    for (int k = 0; k < int(DEV.size()); ++k) {
        DEV[k] = new ModulePanel(k, content_);
        // k is captured by value, so each connection keeps its own module index after the loop
        // ends.
        connect(DEV[k], &StripPanel::collapseClicked, this, [this, k] { MIN_kClick(k); });
        connect(DEV[k], &StripPanel::surfaceClicked, this, [this, k] { DEV_kClick(k); });
    }
    // The scroll area takes ownership of content_, which was created without a parent, and with it
    // of the panels and the picture.
    scroll_->setWidget(content_);
    setCentralWidget(scroll_);

    // Normal size centred on the desktop, with no frame known yet; the window opens maximised.
    setGeometry(normalGeometry(availableGeometry(), QMargins()));
    setWindowState(Qt::WindowMaximized);
    PlacePanels();
}

QRect MainWindow::normalGeometry(const QRect& available, const QMargins& frame) {
    // On a small screen, or at a large scale, the window takes the available area and the
    // strip scrolls inside it: its title bar and its status bar stay within reach.
    QRect outer(0, 0, std::min(NORMAL_WIDTH, available.width()),
                std::min(NORMAL_HEIGHT, available.height()));
    outer.moveCenter(available.center());
    // moveCenter rounds half a pixel down; the whole window stays inside the area.
    outer.moveTopLeft(
        QPoint(std::max(outer.left(), available.left()), std::max(outer.top(), available.top())));
    // setGeometry takes the client rectangle, so the frame comes off the outer one. On a 1920 ×
    // 1040 area at 0,0 the outer window stands at 182,78; a frame of 8 px, with 31 at the top,
    // leaves 1540 × 845 at 190,109.
    return outer.marginsRemoved(frame);
}

int MainWindow::minimumOuterHeight() const {
    return std::min(MIN_OUTER_HEIGHT, availableGeometry().height());
}

void MainWindow::restoreLayout(const QByteArray& geometry) {
    // When Qt rejects the bytes the flag stays false, and the normal size is still fitted to the
    // frame later.
    if (restoreGeometry(geometry)) normalGeometryFitted_ = true;
}

QRect MainWindow::availableGeometry() const {
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    return shown ? shown->availableGeometry() : QRect(0, 0, NORMAL_WIDTH, NORMAL_HEIGHT);
}

void MainWindow::fitNormalGeometryToFrame() {
    if (normalGeometryFitted_ || !isVisible()) return;
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return;
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (frame.isNull()) return;  // not framed yet, or never: then the outer size is the client's
    // Set before setGeometry, because the move and resize events it causes call back into this
    // method.
    normalGeometryFitted_ = true;
    setGeometry(normalGeometry(availableGeometry(), frame));
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) fitNormalGeometryToFrame();
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    fitNormalGeometryToFrame();
}

std::array<StripPanel*, STRIP_PANEL_COUNT> MainWindow::panels() const {
    std::array<StripPanel*, STRIP_PANEL_COUNT> all{};
    all[0] = CTRL;
    std::copy(DEV.begin(), DEV.end(), all.begin() + 1);
    return all;
}

int MainWindow::stripEnd() const {
    // Reads the last panel's placed position, so it is right only after the loop in PlacePanels.
    // With a 128 px control panel and ten open modules, DEV[9] starts at 131 + 9 * 259 = 2462 and
    // the strip ends at 2718.
    const StripPanel* last = DEV.back();
    return last->x() + last->width();
}

QSize MainWindow::clientSize() const {
    return scroll_->viewport()->size();
}

int MainWindow::scrollX() const {
    return scroll_->horizontalScrollBar()->value();
}

void MainWindow::setScrollX(int x) {
    scroll_->horizontalScrollBar()->setValue(x);
}

void MainWindow::PlacePanels() {
    // Read before anything is resized, since a shorter scroll range would already have clamped the
    // value.
    const int keptScroll = scrollX();
    int x = 0;
    for (StripPanel* panel : panels()) {
        panel->setGeometry(x, PANEL_TOP, panel->width(), PANEL_HEIGHT);
        x += panel->width() + PANEL_GAP;
    }
    const int contentWidth = stripEnd();
    const int contentHeight = PANEL_TOP + PANEL_HEIGHT;
    // Must come before clientSize(): the bars decide how much of the viewport is left for the
    // picture.
    fitScrollBars(contentWidth, contentHeight);
    const QSize client = clientSize();
    BACKGROUND->setGeometry(0, 0, client.width(), client.height());
    content_->resize(std::max(contentWidth, client.width()),
                     std::max(contentHeight, client.height()));
    setScrollX(keptScroll);  // the scroll bar clamps it to the new range
}

void MainWindow::fitScrollBars(int contentWidth, int contentHeight) {
    const QSize area = scroll_->size();
    const int barWidth = scroll_->verticalScrollBar()->sizeHint().width();
    const int barHeight = scroll_->horizontalScrollBar()->sizeHint().height();
    bool needH = contentWidth > area.width();
    const bool needV = contentHeight > area.height() - (needH ? barHeight : 0);
    // A vertical bar takes width and can make a horizontal one necessary. With 15 px bars, a 790 ×
    // 698 content in an 800 × 690 area fits in width at first, but needs the vertical bar, and 790
    // > 785 then calls for the other.
    if (needV && !needH) needH = contentWidth > area.width() - barWidth;
    scroll_->setHorizontalScrollBarPolicy(needH ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(needV ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // A hidden window lays out its scroll bars only when shown; size the viewport now so
    // that the picture gets the client area it will have.
    if (!scroll_->isVisible())
        scroll_->viewport()->resize(area.width() - (needV ? barWidth : 0),
                                    area.height() - (needH ? barHeight : 0));
}

void MainWindow::FitModulePanels(int moduleCount, bool linkDown) {
    if (linkDown || moduleCount == 0) return;
    // Module 0 is open for any nonzero count. A count of 4 opens DEV[0] to DEV[3] and collapses
    // DEV[4] to DEV[9]; the strip is placed once, after all widths are set.
    setPanelWidth(DEV[0], DEV_WIDTH);
    for (int k = 1; k < int(DEV.size()); ++k)
        setPanelWidth(DEV[k], moduleCount > k ? DEV_WIDTH : COLLAPSED_WIDTH);
    PlacePanels();
}

void MainWindow::FormResize() {
    const int outerHeight = frameGeometry().height();
    const int minimum = minimumOuterHeight();
    // resize() takes the client height, so only the shortfall is added: 550 outer with 511 client
    // against a minimum of 600 gives 561.
    if (outerHeight < minimum) resize(width(), height() + minimum - outerHeight);
    PlacePanels();
}

void MainWindow::MIN_CTRLClick() {
    collapse(CTRL);
}

void MainWindow::MIN_kClick(int k) {
    collapse(DEV[k]);
}

void MainWindow::CTRLClick() {
    open(CTRL);
}

void MainWindow::DEV_kClick(int k) {
    open(DEV[k]);
}

void MainWindow::collapse(StripPanel* panel) {
    // Below its full width the panel no longer counts as open, and its own resizeEvent disables
    // the controls inside.
    setPanelWidth(panel, COLLAPSED_WIDTH);
    PlacePanels();
}

void MainWindow::open(StripPanel* panel) {
    if (panel->isOpen()) return;  // an open panel's surface click changes nothing
    setPanelWidth(panel, panel->fullWidth());
    PlacePanels();
}

void MainWindow::setPanelWidth(StripPanel* panel, int width) {
    // Changes the width alone; the neighbours keep their old places until the caller runs
    // PlacePanels.
    panel->resize(width, panel->height());
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
    fitNormalGeometryToFrame();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // An empty guard means no question is asked; calling an empty std::function would throw.
    if (closeGuard_ && !closeGuard_()) {
        event->ignore();
        return;
    }
    emit closing();
    event->accept();
}

}  // namespace zarvo
