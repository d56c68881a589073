// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/strip_panel.h"

#include <QMouseEvent>

#include "ui/window/control_factory.h"
#include "ui/window/strip_layout.h"

namespace zarvo {
// The mark sits 11 px inside the full width: 117 on the control panel, 245 on a module panel.
StripPanel::StripPanel(const QString& name, int fullWidth, QWidget* parent)
    : QFrame(parent), fullWidth_(fullWidth) {
    setObjectName(name);
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    setFont(windowFont());
    resize(fullWidth, PANEL_HEIGHT);

    MIN = new ClickLabel(QStringLiteral("X"), this);
    MIN->setObjectName(QStringLiteral("MIN_") + name.section('_', -1));
    MIN->setToolTip(QStringLiteral("Свернуть"));
    MIN->setGeometry(fullWidth - 11, 0, 7, 13);
    connect(MIN, &ClickLabel::clicked, this, &StripPanel::collapseClicked);
}

void StripPanel::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    setContentsEnabled(isOpen());
}

// Each control of the panel is a child of the panel or of one of its direct children, so
// disabling these disables every control; the collapse mark is out of sight then anyway.
void StripPanel::setContentsEnabled(bool enabled) {
    if (enabled == contentsEnabled_) return;
    contentsEnabled_ = enabled;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child != MIN) child->setEnabled(enabled);
    }
}

void StripPanel::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

// A click that a label or group box let through is a click on that control, not on the
// surface; only the bare panel counts.
void StripPanel::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint()) &&
                       childAt(event->position().toPoint()) == nullptr;
    pressed_ = false;
    if (click) emit surfaceClicked();
}

}  // namespace zarvo
