// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/banded_scroll_bar.h"

#include <QHoverEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QStyleOptionSlider>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace zarvo {

namespace {

// The parts the style draws after the groove, over it: the handle, and the arrows, whose
// outline the handle's meets at an end.
const QStyle::SubControls OVER_THE_GROOVE = QStyle::SubControls(QStyle::SC_ScrollBarSlider) |
                                            QStyle::SC_ScrollBarAddLine |
                                            QStyle::SC_ScrollBarSubLine;

}  // namespace

BandedScrollBar::BandedScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {}

int BandedScrollBar::bandLines(qreal ratio) {
    // The most lines that are at most BAND_PX device pixels and a whole number of them.
    for (int lines = std::max(1, static_cast<int>(BAND_PX / ratio)); lines > 1; --lines) {
        const qreal device = lines * ratio;
        if (std::abs(device - std::round(device)) < 1e-6) return lines;
    }
    return 1;
}

QStyle::SubControl BandedScrollBar::controlAt(const QPoint& position) const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, position, this);
}

bool BandedScrollBar::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
            hovered_ = controlAt(static_cast<QHoverEvent*>(event)->position().toPoint());
            break;
        case QEvent::HoverLeave:
            hovered_ = QStyle::SC_None;
            break;
        default:
            break;
    }
    return QScrollBar::event(event);
}

void BandedScrollBar::mousePressEvent(QMouseEvent* event) {
    QScrollBar::mousePressEvent(event);
    if (!event->isAccepted() || !(event->buttons() & (Qt::LeftButton | Qt::MiddleButton))) return;
    // A click that moves the handle to the pointer presses the handle.
    pressed_ = isSliderDown() ? QStyle::SC_ScrollBarSlider : controlAt(event->position().toPoint());
    pointerOutsidePressed_ = false;
}

void BandedScrollBar::mouseMoveEvent(QMouseEvent* event) {
    QScrollBar::mouseMoveEvent(event);
    if (pressed_ != QStyle::SC_None && pressed_ != QStyle::SC_ScrollBarSlider)
        pointerOutsidePressed_ = controlAt(event->position().toPoint()) != pressed_;
}

void BandedScrollBar::mouseReleaseEvent(QMouseEvent* event) {
    QScrollBar::mouseReleaseEvent(event);
    if (event->buttons() & (Qt::LeftButton | Qt::MiddleButton)) return;
    pressed_ = QStyle::SC_None;
    pointerOutsidePressed_ = false;
}

BandedScrollBar::Look BandedScrollBar::look() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return {
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
        value() == minimum(), value() == maximum()};
}

void BandedScrollBar::sliderChange(SliderChange change) {
    if (change == SliderOrientationChange || !lookKnown_ || !isVisible()) {
        lookKnown_ = false;
        update();
        return;
    }
    // A view sets the range, then the value: the picture is decided once both are set.
    if (changeQueued_) return;
    changeQueued_ = true;
    QMetaObject::invokeMethod(this, &BandedScrollBar::repaintChange, Qt::QueuedConnection);
}

void BandedScrollBar::repaintChange() {
    changeQueued_ = false;
    if (!lookKnown_) return;  // a whole repaint is on its way
    const Look now = look();
    if (now == shown_) return;
    if (now.atMinimum != shown_.atMinimum || now.atMaximum != shown_.atMaximum) {
        update();
    } else {
        // The style's outline and shadow reach a pixel or two past the handle's rectangle.
        constexpr int EDGE = 4;
        update(now.handle.united(shown_.handle).adjusted(-EDGE, -EDGE, EDGE, EDGE));
    }
    shown_ = now;
}

const QImage& BandedScrollBar::underTheHandle(const QStyleOptionSlider& option, qreal ratio) {
    const GrooveState state{option.rect.size(),
                            ratio,
                            static_cast<int>(option.state),
                            static_cast<int>(option.activeSubControls),
                            option.direction,
                            option.sliderValue == option.minimum,
                            option.sliderValue == option.maximum,
                            palette().cacheKey(),
                            style()};
    if (state == grooveState_ && !under_.isNull()) return under_;
    grooveState_ = state;
    // Drawn in bands as the bar itself is (see the class comment), into one picture.
    under_ = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    under_.setDevicePixelRatio(ratio);
    QStyleOptionSlider parts = option;
    parts.subControls = QStyle::SubControls(QStyle::SC_All) & ~OVER_THE_GROOVE;
    const int lines = bandLines(ratio);
    QImage band(QSize(width(), lines) * ratio, QImage::Format_ARGB32_Premultiplied);
    band.setDevicePixelRatio(ratio);
    QPainter painter(&under_);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (int top = 0; top < height(); top += lines) {
        band.fill(palette().color(backgroundRole()));
        {
            QPainter bandPainter(&band);
            bandPainter.translate(0, -top);
            style()->drawComplexControl(QStyle::CC_ScrollBar, &parts, &bandPainter, this);
        }
        painter.drawImage(QPoint(0, top), band);
    }
    return under_;
}

void BandedScrollBar::paintEvent(QPaintEvent* event) {
    shown_ = look();
    lookKnown_ = true;
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    if (pressed_ != QStyle::SC_None) {
        option.activeSubControls = pressed_;
        if (!pointerOutsidePressed_) option.state |= QStyle::State_Sunken;
    } else {
        option.activeSubControls = hovered_;
    }
    // Each band is the kept picture of the groove with the handle and the arrows drawn over
    // it, in a picture of its own lines, so that no fill, nor the style's own clipping, reaches
    // past them; then the picture is copied in. The bands begin at whole device pixels, so that
    // a scaled screen shows no seam between them.
    const qreal ratio = devicePixelRatioF();
    const QImage& under = underTheHandle(option, ratio);
    // The style's outline and shadow reach a pixel or two past a part's rectangle.
    constexpr int EDGE = 4;
    constexpr QStyle::SubControl PARTS[] = {QStyle::SC_ScrollBarSlider, QStyle::SC_ScrollBarAddLine,
                                            QStyle::SC_ScrollBarSubLine};
    QRect reach[std::size(PARTS)];
    for (std::size_t i = 0; i < std::size(PARTS); ++i)
        reach[i] = style()
                       ->subControlRect(QStyle::CC_ScrollBar, &option, PARTS[i], this)
                       .adjusted(-EDGE, -EDGE, EDGE, EDGE);
    const int lines = bandLines(ratio);
    QImage band(QSize(width(), lines) * ratio, QImage::Format_ARGB32_Premultiplied);
    band.setDevicePixelRatio(ratio);
    const QRect area = event->rect();
    QPainter painter(this);
    for (int top = area.top() / lines * lines; top <= area.bottom(); top += lines) {
        // Each band has the style draw only the parts that reach into it: the arrows cost
        // the style more than the handle, and a moving handle is seldom beside them.
        const QRect lineBand(0, top, width(), lines);
        option.subControls = QStyle::SC_None;
        for (std::size_t i = 0; i < std::size(PARTS); ++i)
            if (reach[i].intersects(lineBand)) option.subControls |= PARTS[i];
        if (option.subControls == QStyle::SC_None) {
            painter.drawImage(QPoint(0, top), under, QRect(QPoint(0, top) * ratio, band.size()));
            continue;
        }
        {
            QPainter bandPainter(&band);
            bandPainter.setCompositionMode(QPainter::CompositionMode_Source);
            bandPainter.drawImage(QPoint(0, 0), under, QRect(QPoint(0, top) * ratio, band.size()));
            bandPainter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            bandPainter.translate(0, -top);
            style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &bandPainter, this);
        }
        painter.drawImage(QPoint(0, top), band);
    }
}

}  // namespace zarvo
