// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QScrollArea>
#include <array>
#include <functional>

#include "ui/window/control_panel.h"
#include "ui/window/module_panel.h"
#include "ui/window/strip_layout.h"

namespace zarvo {

// The window `WIN` "ZARVO 3.20": one horizontal strip of eleven panels (`CTRL`, `DEV_0` ..
// `DEV_9`) over the background picture, scrolling in both directions. It knows nothing of
// the exchange; the application wires the two together.
//
// Content coordinates are measured from the left end and top of the scroll range; panel
// geometry (x(), y()) is in them.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int NORMAL_WIDTH = 1556;  // outer size when not maximised
    static constexpr int NORMAL_HEIGHT = 884;

    explicit MainWindow(QWidget* parent = nullptr);

    // The normal (restored) geometry as setGeometry takes it: the outer size NORMAL_WIDTH ×
    // NORMAL_HEIGHT, or the available area where that is smaller, centred in `available`,
    // less the window frame `frame`.
    static QRect normalGeometry(const QRect& available, const QMargins& frame);

    // Puts back a geometry saved by saveGeometry (a run before this one), before the window is
    // first shown; the normal size is then the operator's, not fitted to the frame.
    void restoreLayout(const QByteArray& geometry);

    ControlPanel* CTRL;
    std::array<ModulePanel*, 10> DEV;
    QLabel* BACKGROUND;  // stretched over the client area, beneath the panels

    // Places the strip and the picture: panels left to right from 0, 3 px apart, at top 2 and
    // 696 high, widths unchanged; the picture over the client area; the horizontal scroll
    // position kept (clamped to the new range).
    void PlacePanels();
    // Opens the panels of the modules present and collapses the others; does nothing while
    // the link is down or when the count is 0. `moduleCount` is the device's own count (low
    // byte of MODULE_COUNT_REG); counts of 10 and above open all ten. The control panel is left
    // alone.
    void FitModulePanels(int moduleCount, bool linkDown);
    // Keeps the outer height at 600 px at least (at most the available height, on a screen
    // lower than that), then places the strip.
    void FormResize();

    void MIN_CTRLClick();
    void MIN_kClick(int k);
    void CTRLClick();
    void DEV_kClick(int k);

    // CTRL, DEV_0 .. DEV_9 in strip order.
    std::array<StripPanel*, STRIP_PANEL_COUNT> panels() const;
    // Right end of the strip (the last panel's right edge), in content coordinates.
    int stripEnd() const;
    // The visible part of the content: the scroll area's viewport.
    QSize clientSize() const;
    int scrollX() const;
    void setScrollX(int x);
    QScrollArea* scrollArea() const { return scroll_; }
    // Asked before the window closes; false keeps it open. None by default.
    void setCloseGuard(std::function<bool()> guard) { closeGuard_ = std::move(guard); }

signals:
    // The window is closing (the place for `FormClose`).
    void closing();

protected:
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setPanelWidth(StripPanel* panel, int width);
    void collapse(StripPanel* panel);
    // Opens a collapsed panel to its full width.
    void open(StripPanel* panel);
    // Shows each scroll bar exactly when the content does not fit, so that the client area
    // is known at once (Qt would otherwise decide later, from a queued signal).
    void fitScrollBars(int contentWidth, int contentHeight);
    // The frame is known only once the window manager has framed the shown window, and the
    // window opens maximised: the first time it stands in its normal state with a known frame,
    // its size is made the normal outer size. Later sizes are the operator's.
    void fitNormalGeometryToFrame();
    QRect availableGeometry() const;  // of the screen the window is on
    int minimumOuterHeight() const;

    QScrollArea* scroll_;
    QWidget* content_;
    bool normalGeometryFitted_ = false;
    std::function<bool()> closeGuard_;
};

}  // namespace zarvo
