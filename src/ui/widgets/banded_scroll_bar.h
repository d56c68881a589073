// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

namespace zarvo {

// A scroll bar that paints itself in bands of at most BAND_PX lines of device pixels. The toolkit's
// raster painter hands every fill of more than about a hundred lines to its thread pool and waits
// for it; a scroll bar as tall as a table is such a fill at each of its repaints, so a table taking
// in rows every second woke a dozen pool threads each time. In bands, each fill stays on the
// window's own thread. The pixels are those QScrollBar paints, in the same state: the control
// under the pointer and the one pressed are followed as QScrollBar follows them.
//
// A new range or value repaints only what it changes: nothing when the handle stays where it
// was painted (a long table that grows at the bottom), else the handle's old and new place;
// the whole bar when it reaches or leaves an end. The groove is drawn once per state and size
// and kept: a table that fills moves the handle at each batch, and the style then draws only
// the handle (and the arrows, where a band has them) over the kept picture.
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
    QStyle::SubControl controlAt(const QPoint& position) const;
    // What a change of range or value can change in the picture.
    struct Look {
        QRect handle;
        bool atMinimum, atMaximum;
        bool operator==(const Look& o) const {
            return handle == o.handle && atMinimum == o.atMinimum && atMaximum == o.atMaximum;
        }
    };
    Look look() const;
    void repaintChange();
    // The bar's groove in the state of `option`, drawn when it is not kept already.
    const QImage& underTheHandle(const QStyleOptionSlider& option, qreal ratio);

    QStyle::SubControl hovered_ = QStyle::SC_None;
    QStyle::SubControl pressed_ = QStyle::SC_None;
    bool pointerOutsidePressed_ = false;
    Look shown_{};  // as last painted, or as the repaint asked for will paint it
    bool lookKnown_ = false;
    bool changeQueued_ = false;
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
    QImage under_;
    GrooveState grooveState_;
};

}  // namespace zarvo
