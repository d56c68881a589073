// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/screen_fit.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace zarvo {

QRect fittedInside(QRect outer, const QRect& available) {
    outer.setWidth(std::min(outer.width(), available.width()));
    outer.setHeight(std::min(outer.height(), available.height()));
    outer.moveLeft(
        std::clamp(outer.left(), available.left(), available.right() - outer.width() + 1));
    outer.moveTop(
        std::clamp(outer.top(), available.top(), available.bottom() - outer.height() + 1));
    return outer;
}

QMargins expectedFrame(const QWidget& window) {
    if (const QWindow* handle = window.windowHandle()) {
        const QMargins own = handle->frameMargins();
        if (!own.isNull()) return own;
    }
    if (window.windowFlags() & Qt::FramelessWindowHint) return {};
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == &window || !other->isVisible() || !other->windowHandle()) continue;
        const QMargins frame = other->windowHandle()->frameMargins();
        if (!frame.isNull()) return frame;
    }
    return {};
}

namespace {

QScreen* screenOf(const QWidget& window) {
    // A window not yet shown appears where its parent stands.
    if (const QWidget* parent = window.parentWidget()) {
        if (QScreen* screen = parent->window()->screen()) {
            if (!window.isVisible()) return screen;
        }
    }
    if (QScreen* screen = window.screen()) return screen;
    return QGuiApplication::primaryScreen();
}

}  // namespace

void fitToScreen(QWidget& window) {
    if (!window.isWindow()) return;
    if (window.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        return;
    const QScreen* screen = screenOf(window);
    if (!screen) return;
    // The screen the window's middle is on, where it stands on one.
    const QRect inner = window.geometry();
    const QScreen* under = QGuiApplication::screenAt(inner.center());
    const QRect available = (under ? under : screen)->availableGeometry();
    const QMargins frame = expectedFrame(window);
    const QRect outer = inner.marginsAdded(frame);
    const QRect fitted = fittedInside(outer, available).marginsRemoved(frame);
    if (fitted == inner) return;
    const QSize minimum = window.minimumSize();
    if (minimum.width() > fitted.width() || minimum.height() > fitted.height())
        window.setMinimumSize(std::min(minimum.width(), fitted.width()),
                              std::min(minimum.height(), fitted.height()));
    window.setGeometry(fitted);
}

bool ScreenFit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        const Qt::WindowType type = widget->windowType();
        // Menus, drop-down lists and tool tips place themselves at the pointer.
        if (widget->isWindow() && type != Qt::Popup && type != Qt::ToolTip) {
            fitToScreen(*widget);
            // A box or dialog that sizes itself in its own show handler is fitted again once
            // it has; so is a window whose frame the window manager tells only once it is shown.
            QTimer::singleShot(0, widget, [w = QPointer<QWidget>(widget)] {
                if (w && w->isVisible()) fitToScreen(*w);
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace zarvo
