// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QWidget>

#include "image/lamp_color.h"

namespace zarvo {

// The RGB value a lamp colour is painted with.
QColor lampRgb(LampColor color);

// A 13 x 13 px square filled with one colour, without outline. The colour is the lamp's
// only state: what setColor stored is what color() returns, and the field bindings read a
// commanded output back from it.
class Lamp : public QWidget {
    Q_OBJECT
public:
    static constexpr int SIZE = 13;

    explicit Lamp(QWidget* parent = nullptr, LampColor color = LampColor::Green);

    LampColor color() const { return color_; }
    // Repaints only when the colour changes.
    void setColor(LampColor color);

    QSize sizeHint() const override { return {SIZE, SIZE}; }

signals:
    // A mouse button pressed on the lamp was released, wherever the pointer then is.
    void released(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    LampColor color_;
};

}  // namespace zarvo
