// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <optional>

namespace zarvo {

// A scroll bar that paints itself in bands of at most BAND_PX lines of device pixels. The toolkit's
// raster painter hands every fill of more than about a hundred lines to its thread pool and waits
// for it; a scroll bar as tall as a table is such a fill at each of its repaints, so a table taking
// in rows every second woke a dozen pool threads each time. In bands, each fill stays on the
// window's own thread. The pixels are those QScrollBar paints, in the same state: the control
// under the pointer and the one pressed are followed as QScrollBar follows them.
//
// A new range or value repaints only what it changes: nothing when the handle stays where it
// was painted (a long table that grows at the bottom); around the end that moved when the
// handle keeps its other end in place (a table that fills while the view stays at its top or
// bottom) and the style draws the handle the same along its length, which the bar tries once
// per state; else the handle's old and new place; the whole bar when it reaches or leaves an
// end. The groove is drawn once per state and size and kept: a table that fills moves the
// handle at each batch, and the style then draws only the handle (and the arrows, where a band
// has them) over the kept picture.
class BandedScrollBar : public QScrollBar {
    Q_OBJECT
public:
    static constexpr int BAND_PX = 64;

    // The lines of a band at a device pixel ratio: at most BAND_PX device pixels, and a whole
    // number of them.
    static int bandLines(qreal ratio);

    explicit BandedScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void sliderChange(SliderChange change) override;

private:
    // The style's outline and shadow reach a pixel or two past a part's rectangle.
    static constexpr int EDGE = 4;
    // Pixels along the bar, first and last.
    struct Span {
        int first, last;
    };
    QStyle::SubControl controlAt(const QPoint& position) const;
    // What a change of range or value can change in the picture.
    struct Look {
        QRect handle;
        bool atMinimum, atMaximum;
        bool operator==(const Look& o) const {
            return handle == o.handle && atMinimum == o.atMinimum && atMaximum == o.atMaximum;
        }
    };
    // Everything the style reads to draw the parts under the handle.
    struct GrooveState {
        QSize size;
        qreal ratio = 0;
        int state = 0;
        int activeSubControls = 0;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        bool atMinimum = false, atMaximum = false;
        qint64 palette = 0;
        const QStyle* style = nullptr;
        bool operator==(const GrooveState& o) const {
            return size == o.size && ratio == o.ratio && state == o.state &&
                   activeSubControls == o.activeSubControls && direction == o.direction &&
                   atMinimum == o.atMinimum && atMaximum == o.atMaximum && palette == o.palette &&
                   style == o.style;
        }
    };
    Look look() const;
    void repaintChange();
    // The part of the bar a change of the handle from `before` to `after` repaints.
    QRect changedArea(const Look& before, const Look& after);
    // Where the handle kept one end in place: the pixels around the end that moved, from its
    // place before to its place after; nothing when both ends or neither moved.
    std::optional<Span> movedEnd(const QRect& before, const QRect& after) const;
    Span alongTheBar(const QRect& rect) const;
    QRect acrossTheBar(Span span) const;
    // Whether the style draws the handle, in the state of `option` and at the end the bar is
    // at, the same along its length: tried once per state on handles of three lengths.
    bool keepsItsMiddle(const QStyleOptionSlider& option, qreal ratio);
    // Whether two pictures of the bar are the same outside `span`.
    bool sameBeside(const QImage& a, const QImage& b, Span span, qreal ratio) const;
    // The option the bar is painted with: the control under the pointer and the one pressed.
    QStyleOptionSlider paintOption() const;
    void paintBar(QPainter& painter, QStyleOptionSlider option, const QRect& area, qreal ratio);
    GrooveState grooveStateOf(const QStyleOptionSlider& option, qreal ratio) const;
    // The bar's groove in the state of `option`, drawn when it is not kept already.
    const QImage& underTheHandle(const QStyleOptionSlider& option, qreal ratio);

    QStyle::SubControl hovered_ = QStyle::SC_None;
    QStyle::SubControl pressed_ = QStyle::SC_None;
    bool pointerOutsidePressed_ = false;
    Look shown_{};  // as last painted, or as the repaint asked for will paint it
    bool lookKnown_ = false;
    bool changeQueued_ = false;
    QImage under_;
    GrooveState grooveState_;
    // The last answer of keepsItsMiddle(), and the state it was tried in (none yet).
    bool middleKept_ = false;
    std::optional<GrooveState> middleState_;
};

}  // namespace zarvo
