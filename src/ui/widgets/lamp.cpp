// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/lamp.h"

#include <QMouseEvent>
#include <QPainter>

namespace zarvo {

// Maps a lamp colour to its RGB value and shows it as a filled square that reports mouse releases.
// setColor stores the colour and asks for a repaint, and paintEvent looks the value up afresh.
QColor lampRgb(LampColor color) {
    switch (color) {
        case LampColor::Gray:
            return QColor(128, 128, 128);
        case LampColor::Green:
            return QColor(0, 128, 0);
        case LampColor::Red:
            return QColor(255, 0, 0);
        case LampColor::Yellow:
            return QColor(255, 255, 0);
    }
    // Reached by a value outside the four cases, which shows as gray.
    return QColor(128, 128, 128);
}

Lamp::Lamp(QWidget* parent, LampColor color) : QWidget(parent), color_(color) {
    resize(SIZE, SIZE);
    // Holds because paintEvent fills the whole rectangle with an opaque colour.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Lamp::setColor(LampColor color) {
    if (color == color_) return;
    color_ = color;
    update();
}

void Lamp::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), lampRgb(color_));
}

// Accepting the press makes the release come to this lamp, wherever the pointer goes.
void Lamp::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void Lamp::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    emit released(event->button());
}

}  // namespace zarvo
