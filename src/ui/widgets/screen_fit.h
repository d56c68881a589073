// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>

class QWidget;

namespace zarvo {

// Every window the program opens stands inside the available area of the screen it appears on,
// whatever the screen's size and scale: the journal, the monitor, message boxes, file dialogs,
// any window added later. A geometry remembered from another screen (a laptop taken off its
// docking station) is fitted to the screen it is restored on.

// The outer rectangle `outer`, shrunk where it is larger than `available` and moved into it.
QRect fittedInside(QRect outer, const QRect& available);

// The window's frame: the platform's, once the window is framed; before that, the frame of a
// framed window of the program (the window manager frames them alike); none without either.
QMargins expectedFrame(const QWidget& window);

// Fits the top-level `window` (not maximised, minimised or full screen) inside the available
// area of its screen: its outer size at most the area, its place inside it. Its minimum size
// is lowered where that is larger than the area, so that a layout cannot hold it wider.
void fitToScreen(QWidget& window);

// Fits each top-level widget of the application as it is shown. Install it once on the
// application: qApp->installEventFilter(&fit).
class ScreenFit : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace zarvo
