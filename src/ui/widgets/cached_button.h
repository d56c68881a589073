// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QEvent>
#include <QPainter>
#include <QRadioButton>
#include <QStylePainter>
#include <type_traits>
#include <utility>

#include "ui/widgets/kept_pictures.h"

namespace zarvo {

// A check box or radio button that paints by copying a picture the style drew of a button that
// looks the same (this one or another, see KeptPictures). A display refresh flips hundreds of
// buttons at once, and the style's drawing (the indicator's paths, the label's text layout and
// shaping) costs many times the copy. A picture is drawn, as the button's own paintEvent draws it,
// whenever anything it depends on differs from every kept one: checked, enabled, focus, hover or
// pressed, the text, size, palette, font or style. Drawn on the panel's background, it covers the
// button: the button is opaque (see KeptPictures).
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
        const PictureSetting setting(*this);
        ButtonLook look{{}, setting};
        this->initStyleOption(&look.option);
        const QStyleOptionButton option = look.option;
        const QPixmap& picture =
            KeptPictures<ButtonLook>::of<Button>().pictureOf(std::move(look), [&] {
                QPixmap drawn = setting.blank(*this);
                QStylePainter painter(&drawn, this);
                PictureSetting::prepare(painter, *this);
                painter.drawControl(std::is_base_of_v<QRadioButton, Button> ? QStyle::CE_RadioButton
                                                                            : QStyle::CE_CheckBox,
                                    option);
                return drawn;
            });
        QPainter(this).drawPixmap(0, 0, picture);
    }
};

}  // namespace zarvo
