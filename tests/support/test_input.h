// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include "ui/widgets/limited_line_edit.h"

namespace zarvo::test {

// A press and release of `button` at `at` on `widget`, as the operator's click.
inline void clickAt(QWidget* widget, QPointF at, Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), button, button,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), button,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
}

// The operator types `text` over an entry's text and presses Enter.
inline void typeEntry(LimitedLineEdit* entry, const QString& text) {
    entry->selectAll();
    entry->insertLimited(text);
    entry->commit();
}

}  // namespace zarvo::test
