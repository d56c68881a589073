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
#include <climits>
#include <cmath>
#include <cstring>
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
        update(changedArea(shown_, now));
    }
    shown_ = now;
}

BandedScrollBar::Span BandedScrollBar::alongTheBar(const QRect& rect) const {
    return orientation() == Qt::Vertical ? Span{rect.top(), rect.bottom()}
                                         : Span{rect.left(), rect.right()};
}

QRect BandedScrollBar::acrossTheBar(Span span) const {
    return orientation() == Qt::Vertical
               ? QRect(0, span.first, width(), span.last - span.first + 1)
               : QRect(span.first, 0, span.last - span.first + 1, height());
}

std::optional<BandedScrollBar::Span> BandedScrollBar::movedEnd(const QRect& before,
                                                               const QRect& after) const {
    const Span a = alongTheBar(before);
    const Span b = alongTheBar(after);
    const bool sameAcross = orientation() == Qt::Vertical
                                ? before.left() == after.left() && before.right() == after.right()
                                : before.top() == after.top() && before.bottom() == after.bottom();
    if (!sameAcross || before.isEmpty() || after.isEmpty()) return std::nullopt;
    if (a.last == b.last && a.first != b.first)
        return Span{std::min(a.first, b.first) - EDGE, std::max(a.first, b.first) + EDGE};
    if (a.first == b.first && a.last != b.last)
        return Span{std::min(a.last, b.last) - EDGE, std::max(a.last, b.last) + EDGE};
    return std::nullopt;
}

QRect BandedScrollBar::changedArea(const Look& before, const Look& after) {
    // A handle that keeps one end where it was (a table that grows while the view stays at
    // its top or its bottom) changes only around its other end, where the style draws it the
    // same along its length.
    const std::optional<Span> moved = movedEnd(before.handle, after.handle);
    if (moved && keepsItsMiddle(paintOption(), devicePixelRatioF())) return acrossTheBar(*moved);
    return after.handle.united(before.handle).adjusted(-EDGE, -EDGE, EDGE, EDGE);
}

bool BandedScrollBar::keepsItsMiddle(const QStyleOptionSlider& option, qreal ratio) {
    const GrooveState state = grooveStateOf(option, ratio);
    if (middleState_ && state == *middleState_) return middleKept_;
    middleState_ = state;
    middleKept_ = false;
    const bool atMaximum = option.sliderValue == option.maximum;
    if (atMaximum == (option.sliderValue == option.minimum)) return false;
    // The bar drawn with handles of three lengths, each with the end the bar is at in the same
    // place: long, short and as short as the style makes it. Between each two, only the pixels
    // around the ends that moved may differ.
    const int page = std::max(1, option.pageStep);
    const int maxima[] = {page / 3, page * 3, page * std::min(1000, INT_MAX / 2 / page)};
    QImage pictures[std::size(maxima)];
    QRect handles[std::size(maxima)];
    for (std::size_t i = 0; i < std::size(maxima); ++i) {
        QStyleOptionSlider drawn = option;
        drawn.minimum = 0;
        drawn.maximum = std::max(1, maxima[i]);
        drawn.sliderValue = drawn.sliderPosition = atMaximum ? drawn.maximum : 0;
        handles[i] =
            style()->subControlRect(QStyle::CC_ScrollBar, &drawn, QStyle::SC_ScrollBarSlider, this);
        pictures[i] = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        pictures[i].setDevicePixelRatio(ratio);
        QPainter painter(&pictures[i]);
        paintBar(painter, drawn, rect(), ratio);
    }
    for (std::size_t i = 0; i + 1 < std::size(maxima); ++i) {
        const std::optional<Span> moved = movedEnd(handles[i], handles[i + 1]);
        if (!moved || !sameBeside(pictures[i], pictures[i + 1], *moved, ratio)) return false;
    }
    middleKept_ = true;
    return true;
}

bool BandedScrollBar::sameBeside(const QImage& a, const QImage& b, Span span, qreal ratio) const {
    // In device pixels, a line more on either side than the span covers.
    const int first = static_cast<int>(std::floor(span.first * ratio)) - 1;
    const int last = static_cast<int>(std::ceil((span.last + 1) * ratio));
    constexpr std::size_t PIXEL_BYTES = 4;
    const auto bytes = [](int pixels) { return static_cast<std::size_t>(pixels) * PIXEL_BYTES; };
    for (int y = 0; y < a.height(); ++y) {
        const uchar* lineA = a.constScanLine(y);
        const uchar* lineB = b.constScanLine(y);
        if (orientation() == Qt::Vertical) {
            if (y >= first && y <= last) continue;
            if (std::memcmp(lineA, lineB, bytes(a.width())) != 0) return false;
        } else {
            const int before = std::clamp(first, 0, a.width());
            const int after = std::clamp(last + 1, 0, a.width());
            if (std::memcmp(lineA, lineB, bytes(before)) != 0 ||
                std::memcmp(lineA + bytes(after), lineB + bytes(after), bytes(a.width() - after)) !=
                    0)
                return false;
        }
    }
    return true;
}

BandedScrollBar::GrooveState BandedScrollBar::grooveStateOf(const QStyleOptionSlider& option,
                                                            qreal ratio) const {
    return {option.rect.size(),
            ratio,
            static_cast<int>(option.state),
            static_cast<int>(option.activeSubControls),
            option.direction,
            option.sliderValue == option.minimum,
            option.sliderValue == option.maximum,
            palette().cacheKey(),
            style()};
}

const QImage& BandedScrollBar::underTheHandle(const QStyleOptionSlider& option, qreal ratio) {
    const GrooveState state = grooveStateOf(option, ratio);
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

QStyleOptionSlider BandedScrollBar::paintOption() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    if (pressed_ != QStyle::SC_None) {
        option.activeSubControls = pressed_;
        if (!pointerOutsidePressed_) option.state |= QStyle::State_Sunken;
    } else {
        option.activeSubControls = hovered_;
    }
    return option;
}

void BandedScrollBar::paintEvent(QPaintEvent* event) {
    shown_ = look();
    lookKnown_ = true;
    QPainter painter(this);
    paintBar(painter, paintOption(), event->rect(), devicePixelRatioF());
}

void BandedScrollBar::paintBar(QPainter& painter, QStyleOptionSlider option, const QRect& area,
                               qreal ratio) {
    // Each band is the kept picture of the groove with the handle and the arrows drawn over
    // it, in a picture of its own lines, so that no fill, nor the style's own clipping, reaches
    // past them; then the picture is copied in. The bands begin at whole device pixels, so that
    // a scaled screen shows no seam between them.
    const QImage& under = underTheHandle(option, ratio);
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
