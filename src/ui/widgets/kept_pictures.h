// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QBrush>
#include <QFont>
#include <QPixmap>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <functional>
#include <unordered_map>
#include <utility>

class QPainter;
class QStyle;
class QWidget;

namespace zarvo {

// Runs `letGo` when the application ends, while the toolkit can still free pictures.
void letGoAtTheEnd(std::function<void()> letGo);
// Lets go of every kept picture now: for a benchmark of a window's first showing, which draws
// each look afresh.
void letGoOfKeptPictures();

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

std::size_t hashOf(const ButtonLook& look);
std::size_t hashOf(const ListLook& look);

// The pictures the style drew of one kind of widget, each with the look it was drawn from,
// shared by all widgets of that kind: the panels repeat their controls (the check box
// "ГЛОР-МР №3" stands in twenty places, "Пуск" in ten), so one picture serves every widget that
// looks alike, and a window shown for the first time draws each look once. Bounded: when
// CAPACITY pictures are kept, all are let go and drawn again as they are needed; they are let
// go too when the application ends.
//
// A widget that paints from them and fills its whole rectangle with one (set
// Qt::WA_OpaquePaintEvent) makes neither its panel nor its group box repaint beneath it, and
// the repaint manager paints it on its own instead of cutting it out of one region for the
// whole window. The widgets between it and the panel must paint nothing under it, as the
// panels' group boxes do (their frames and captions lie outside their controls).
template <typename Look>
class KeptPictures {
public:
    static constexpr std::size_t CAPACITY = 1024;

    // The pictures of the GUI thread for the kind of widget `Kind`.
    template <typename Kind>
    static KeptPictures& of() {
        static KeptPictures pictures;
        return pictures;
    }

    // The picture of `look`: a kept one, or the one `draw` makes (and that is kept). The
    // reference holds until the next call.
    template <typename Draw>
    const QPixmap& pictureOf(Look&& look, Draw&& draw) {
        const std::size_t hash = hashOf(look);
        const auto [first, last] = pictures_.equal_range(hash);
        for (auto kept = first; kept != last; ++kept) {
            if (kept->second.look == look) return kept->second.pixmap;
        }
        if (pictures_.size() >= CAPACITY) pictures_.clear();
        QPixmap pixmap = draw();
        return pictures_.emplace(hash, Picture{std::move(look), std::move(pixmap)})->second.pixmap;
    }

private:
    KeptPictures() {
        letGoAtTheEnd([this] { pictures_.clear(); });
    }

    struct Picture {
        Look look;
        QPixmap pixmap;
    };
    std::unordered_multimap<std::size_t, Picture> pictures_;
};

}  // namespace zarvo
