// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QBrush>
#include <QFont>
#include <QPixmap>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <algorithm>
#include <utility>
#include <vector>

class QPainter;
class QStyle;
class QWidget;

namespace zarvo {

// What a widget's picture is drawn from besides its style option: the font, the style, the
// pixel ratio and the background of the nearest ancestor that fills its own (the panel).
class PictureSetting {
public:
    PictureSetting() = default;
    explicit PictureSetting(const QWidget& widget);

    bool operator==(const PictureSetting& other) const;

    // A picture of the widget's size, filled with the background beneath it.
    QPixmap blank(const QWidget& widget) const;
    // Sets up a painter on a picture of `widget` as a painter on the widget itself is set up:
    // pen, background and font.
    static void prepare(QPainter& painter, const QWidget& widget);

private:
    QFont font_;
    const QStyle* style_ = nullptr;
    qreal pixelRatio_ = 0;
    QBrush background_;
    QPoint backgroundOrigin_;  // where the background's brush begins, in the widget's coordinates
};

// The look of a check box or radio button, and of a list (the closed combo box).
struct ButtonLook {
    QStyleOptionButton option;
    PictureSetting setting;
    bool operator==(const ButtonLook& other) const;
};
struct ListLook {
    QStyleOptionComboBox option;
    PictureSetting setting;
    bool operator==(const ListLook& other) const;
};

// The last few pictures the style drew of one widget, each with the look it was drawn from,
// the latest first. A widget that paints from them and fills its whole rectangle with one
// (set Qt::WA_OpaquePaintEvent) makes neither its panel nor its group box repaint beneath it,
// and the repaint manager paints it on its own instead of cutting it out of one region for the
// whole window. The widgets between it and the panel must paint nothing under it, as the
// panels' group boxes do (their frames and captions lie outside their controls).
template <typename Look>
class KeptPictures {
public:
    // The picture of `look`: a kept one, or the one `draw` makes (and that is kept).
    template <typename Draw>
    const QPixmap& pictureOf(Look&& look, Draw&& draw) {
        auto kept = std::find_if(pictures_.begin(), pictures_.end(),
                                 [&look](const Picture& p) { return p.look == look; });
        if (kept == pictures_.end()) {
            if (pictures_.size() == KEPT) pictures_.pop_back();
            QPixmap pixmap = draw();
            pictures_.insert(pictures_.begin(), Picture{std::move(look), std::move(pixmap)});
        } else {
            std::rotate(pictures_.begin(), kept, kept + 1);
        }
        return pictures_.front().pixmap;
    }

private:
    // Checked and unchecked, and one more for a control under the mouse or with the focus.
    static constexpr std::size_t KEPT = 3;

    struct Picture {
        Look look;
        QPixmap pixmap;
    };
    std::vector<Picture> pictures_;
};

}  // namespace zarvo
