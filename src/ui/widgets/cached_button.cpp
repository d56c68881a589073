#include "ui/widgets/cached_button.h"

#include <QWidget>

namespace zarvo {
namespace {

// The ancestor whose own painting is what shows beneath `widget`: the nearest one that fills
// its background, or the window, which the backing store fills with its window colour.
const QWidget* fillingAncestor(const QWidget& widget) {
    const QWidget* ancestor = widget.parentWidget();
    while (ancestor != nullptr && !ancestor->autoFillBackground() && !ancestor->isWindow())
        ancestor = ancestor->parentWidget();
    return ancestor;
}

}  // namespace

ButtonLook::ButtonLook(const QWidget& button, const QStyleOptionButton& option)
    : option_(option),
      font_(button.font()),
      style_(button.style()),
      pixelRatio_(button.devicePixelRatioF()) {
    const QWidget* ancestor = fillingAncestor(button);
    if (ancestor == nullptr) {
        background_ = button.palette().brush(QPalette::Window);
        return;
    }
    background_ = ancestor->autoFillBackground()
                      ? ancestor->palette().brush(ancestor->backgroundRole())
                      : ancestor->palette().brush(QPalette::Window);
    backgroundOrigin_ = -button.mapTo(ancestor, QPoint(0, 0));
}

bool ButtonLook::operator==(const ButtonLook& other) const {
    const QStyleOptionButton& a = option_;
    const QStyleOptionButton& b = other.option_;
    return a.state == b.state && a.direction == b.direction && a.rect == b.rect &&
           a.features == b.features && a.text == b.text && a.iconSize == b.iconSize &&
           a.icon.cacheKey() == b.icon.cacheKey() &&
           (a.palette.isCopyOf(b.palette) || a.palette == b.palette) && font_ == other.font_ &&
           style_ == other.style_ && pixelRatio_ == other.pixelRatio_ &&
           background_ == other.background_ && backgroundOrigin_ == other.backgroundOrigin_;
}

}  // namespace zarvo
