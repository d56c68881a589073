#pragma once

#include <QFrame>

#include "ui/widgets/click_label.h"

namespace zarvo {

// One panel of the strip: a flat, opaque container that is either open (its full width) or
// collapsed to an 8 px stripe. It carries the collapse mark "X" at its top right corner and
// reports clicks on its own surface (not on a control inside it), which open it again.
class StripPanel : public QFrame {
    Q_OBJECT
public:
    StripPanel(const QString& name, int fullWidth, QWidget* parent);

    int fullWidth() const { return fullWidth_; }
    bool isOpen() const { return width() >= fullWidth_; }

    // The collapse mark "X" with the hint "Свернуть" (`MIN_CTRL`, `MIN_k`).
    ClickLabel* MIN;

signals:
    // Press and release of the left button on the panel's own surface.
    void surfaceClicked();
    void collapseClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int fullWidth_;
    bool pressed_ = false;
};

}  // namespace zarvo
