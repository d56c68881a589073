// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/group_box.h"

#include <QPaintEvent>
#include <QPainter>

namespace zarvo {

GroupBox::GroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

void GroupBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const int frameTop = metrics.height() / 2;
    // An etched frame: a dark line with a light one inside it.
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(0, frameTop, width() - 2, height() - frameTop - 2);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(1, frameTop + 1, width() - 2, height() - frameTop - 2);
    if (title().isEmpty()) return;
    const QRect caption(8, 0, metrics.horizontalAdvance(title()) + 4, metrics.height());
    // A control of the box repainting is no reason to lay out and draw the caption again.
    if (!event->region().intersects(caption)) return;
    painter.fillRect(caption, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(caption, Qt::AlignCenter, title());
}

}  // namespace zarvo
