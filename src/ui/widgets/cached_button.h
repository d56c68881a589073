#pragma once

#include <QBrush>
#include <QFont>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

namespace zarvo {

// What a button's picture was drawn from: the style option (state, text, size, palette), the
// font, the style, the pixel ratio and the background the button stands on.
class ButtonLook {
public:
    ButtonLook() = default;
    ButtonLook(const QWidget& button, const QStyleOptionButton& option);

    bool operator==(const ButtonLook& other) const;
    bool operator!=(const ButtonLook& other) const { return !(*this == other); }

    const QBrush& background() const { return background_; }
    // Where the background's brush begins, in the button's coordinates.
    QPoint backgroundOrigin() const { return backgroundOrigin_; }
    qreal pixelRatio() const { return pixelRatio_; }

private:
    QStyleOptionButton option_;
    QFont font_;
    const QStyle* style_ = nullptr;
    QBrush background_;
    QPoint backgroundOrigin_;
    qreal pixelRatio_ = 0;
};

// A check box or radio button that keeps the pictures the style last drew of it and paints by
// copying one. A display refresh flips hundreds of buttons at once, and the style's drawing (the
// indicator's paths, the label's text layout and shaping) costs many times the copy. A picture
// is drawn afresh, as the button's own paintEvent draws it, whenever anything it depends on
// differs from the kept ones: checked, enabled, focus, hover or pressed, the text, size,
// palette, font or style.
//
// It is drawn on the background of the nearest ancestor that fills its own (the panel), so the
// button paints every pixel it owns and is opaque: the panel and the group box beneath it do
// not repaint when it changes, and the repaint manager paints it on its own instead of cutting
// it out of one region for the whole window. The widgets between it and that ancestor must
// paint nothing under it, as the panels' group boxes do (their frames and captions lie outside
// their buttons).
template <typename Button>
class CachedButton : public Button {
public:
    template <typename... Args>
    explicit CachedButton(Args&&... args) : Button(std::forward<Args>(args)...) {
        this->setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    // The style's polish clears the attribute (Fusion's does for buttons): set it again after.
    bool event(QEvent* event) override {
        const bool done = Button::event(event);
        if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
            this->setAttribute(Qt::WA_OpaquePaintEvent);
        return done;
    }

    void paintEvent(QPaintEvent*) override {
        QStyleOptionButton option;
        this->initStyleOption(&option);
        const Picture& shown = pictureOf(ButtonLook(*this, option), option);
        QPainter(this).drawPixmap(0, 0, shown.pixmap);
    }

private:
    struct Picture {
        ButtonLook look;
        QPixmap pixmap;
    };
    // The last looks drawn, the latest first: checked and unchecked, and one more for a
    // button under the mouse or with the focus, so that flipping a button draws nothing.
    static constexpr std::size_t PICTURES = 3;

    const Picture& pictureOf(ButtonLook&& look, const QStyleOptionButton& option) {
        std::size_t i = 0;
        while (i < pictures_.size() && pictures_[i].look != look) ++i;
        if (i == pictures_.size()) {
            if (pictures_.size() == PICTURES) pictures_.pop_back();
            QPixmap pixmap = draw(look, option);
            pictures_.insert(pictures_.begin(), Picture{std::move(look), std::move(pixmap)});
            return pictures_.front();
        }
        std::rotate(pictures_.begin(), pictures_.begin() + long(i), pictures_.begin() + long(i) + 1);
        return pictures_.front();
    }

    // The style's picture of the button, drawn as the button's own paintEvent draws it (with
    // the painter set up as for the button), on the background beneath it.
    QPixmap draw(const ButtonLook& look, const QStyleOptionButton& option) {
        const qreal ratio = look.pixelRatio();
        QPixmap pixmap(this->size() * ratio);
        pixmap.setDevicePixelRatio(ratio);
        QStylePainter painter(&pixmap, this);
        painter.setBrushOrigin(look.backgroundOrigin());
        painter.fillRect(this->rect(), look.background());
        painter.setBrushOrigin(QPoint());
        const QPalette& palette = this->palette();
        painter.setPen(QPen(palette.brush(this->foregroundRole()), 1));
        painter.setBackground(palette.brush(this->backgroundRole()));
        painter.setFont(this->font());
        painter.drawControl(std::is_base_of_v<QRadioButton, Button> ? QStyle::CE_RadioButton
                                                                     : QStyle::CE_CheckBox,
                            option);
        painter.end();
        return pixmap;
    }

    std::vector<Picture> pictures_;
};

}  // namespace zarvo
