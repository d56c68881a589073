// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/kept_pictures.h"

#include <QCoreApplication>
#include <QHash>
#include <QPainter>
#include <QWidget>
#include <vector>

namespace zarvo {
namespace {

// The ancestor whose own painting is what shows beneath `widget`: the nearest one that fills
// its background, or the window, which the backing store fills with its window colour.
const QWidget* fillingAncestor(const QWidget& widget) {
    const QWidget* ancestor = widget.parentWidget();
    // A widget without a parent gets null, which the PictureSetting constructor handles apart.
    while (ancestor != nullptr && !ancestor->autoFillBackground() && !ancestor->isWindow())
        ancestor = ancestor->parentWidget();
    return ancestor;
}

bool sameOption(const QStyleOption& a, const QStyleOption& b) {
    // Palettes that share their data pass the cheap isCopyOf test; the comparison brush by brush
    // runs just for those that do not.
    return a.state == b.state && a.direction == b.direction && a.rect == b.rect &&
           (a.palette.isCopyOf(b.palette) || a.palette == b.palette);
}

std::vector<std::function<void()>>& endings() {
    // Built at the first call, so a registration works however early it comes.
    static std::vector<std::function<void()>> letGo;
    return letGo;
}

void letGoAll() {
    // The list is not emptied, so a callback may run more than once and has to bear finding
    // nothing left to free.
    for (const auto& letGo : endings()) letGo();
}

std::size_t hashOfOption(const QStyleOption& option, const QString& text) {
    // The hash covers just part of what operator== compares: looks that differ in font or palette
    // alone collide, and KeptPictures tells them apart by comparing. Whatever is hashed here must
    // also be compared there, or equal looks could miss each other.
    return qHashMulti(0, text, option.rect.width(), option.rect.height(),
                      static_cast<int>(option.state));
}

}  // namespace

void letGoAtTheEnd(std::function<void()> letGo) {
    // Tested before the push: the list never shrinks, so the routine is registered once, with the
    // first callback.
    if (endings().empty()) qAddPostRoutine(letGoAll);
    endings().push_back(std::move(letGo));
}

void letGoOfKeptPictures() {
    letGoAll();
}

std::size_t hashOf(const ButtonLook& look) {
    return hashOfOption(look.option, look.option.text);
}

std::size_t hashOf(const ListLook& look) {
    return hashOfOption(look.option, look.option.currentText);
}

PictureSetting::PictureSetting(const QWidget& widget)
    : font_(widget.font()), style_(widget.style()), pixelRatio_(widget.devicePixelRatioF()) {
    const QWidget* ancestor = fillingAncestor(widget);
    if (ancestor == nullptr) {
        // With no ancestor, the widget's own window brush is what lies beneath it.
        background_ = widget.palette().brush(QPalette::Window);
        return;
    }
    // An ancestor that fills itself does so with its background role, which may differ from
    // Window; a window that does not is filled with its Window brush.
    background_ = ancestor->autoFillBackground()
                      ? ancestor->palette().brush(ancestor->backgroundRole())
                      : ancestor->palette().brush(QPalette::Window);
    // Where a plain colour begins makes no difference: widgets in different places on one
    // panel share their pictures.
    if (background_.style() != Qt::SolidPattern)
        backgroundOrigin_ = -widget.mapTo(ancestor, QPoint(0, 0));
}

bool PictureSetting::operator==(const PictureSetting& other) const {
    return font_ == other.font_ && style_ == other.style_ && pixelRatio_ == other.pixelRatio_ &&
           background_ == other.background_ && backgroundOrigin_ == other.backgroundOrigin_;
}

QPixmap PictureSetting::blank(const QWidget& widget) const {
    // Sized in device pixels: 100 x 20 at a ratio of 1.5 makes 150 x 30. The ratio has to be set
    // before the painter opens, so that the fill below can use the widget's coordinates.
    QPixmap picture(widget.size() * pixelRatio_);
    picture.setDevicePixelRatio(pixelRatio_);
    QPainter painter(&picture);
    painter.setBrushOrigin(backgroundOrigin_);
    painter.fillRect(widget.rect(), background_);
    return picture;
}

void PictureSetting::prepare(QPainter& painter, const QWidget& widget) {
    const QPalette& palette = widget.palette();
    painter.setPen(QPen(palette.brush(widget.foregroundRole()), 1));
    painter.setBackground(palette.brush(widget.backgroundRole()));
    painter.setFont(widget.font());
}

bool ButtonLook::operator==(const ButtonLook& other) const {
    const QStyleOptionButton& a = option;
    const QStyleOptionButton& b = other.option;
    // Icons are compared by cache key, not by pixels: the same image loaded twice may cost a
    // second picture, but does not show a wrong one.
    return sameOption(a, b) && a.features == b.features && a.text == b.text &&
           a.iconSize == b.iconSize && a.icon.cacheKey() == b.icon.cacheKey() &&
           setting == other.setting;
}

bool ListLook::operator==(const ListLook& other) const {
    const QStyleOptionComboBox& a = option;
    const QStyleOptionComboBox& b = other.option;
    return sameOption(a, b) && a.subControls == b.subControls &&
           a.activeSubControls == b.activeSubControls && a.editable == b.editable &&
           a.frame == b.frame && a.currentText == b.currentText &&
           a.currentIcon.cacheKey() == b.currentIcon.cacheKey() && a.iconSize == b.iconSize &&
           a.textAlignment == b.textAlignment && setting == other.setting;
}

}  // namespace zarvo
