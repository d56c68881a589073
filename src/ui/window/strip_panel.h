// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>

#include "ui/widgets/click_label.h"

namespace zarvo {

// One panel of the strip: a flat, opaque container that is either open (its full width) or
// collapsed to an 8 px stripe. It carries the collapse mark "X" at its top right corner and
// reports clicks on its own surface (not on a control inside it), which open it again.
// While collapsed, the controls inside it are disabled: hidden behind the stripe, none of them
// may take the focus, a key or the mouse wheel. They are enabled again when it opens.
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
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setContentsEnabled(bool enabled);

    int fullWidth_;
    bool contentsEnabled_ = true;
    bool pressed_ = false;
};

}  // namespace zarvo
