// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/combo_box.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QWheelEvent>

namespace zarvo {
namespace {

// Draws the items as usual but one text line high, so that a list of 23 rows stays compact.
class ItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), ComboBox::ITEM_HEIGHT};
    }
};

}  // namespace

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    setItemDelegate(new ItemDelegate(this));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The style's polish may clear the attribute; it is set again after.
bool ComboBox::event(QEvent* event) {
    const bool done = QComboBox::event(event);
    if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
        setAttribute(Qt::WA_OpaquePaintEvent);
    return done;
}

// Draws the picture as QComboBox::paintEvent draws the list: the frame and the button, then
// the text (the placeholder while no item is chosen).
void ComboBox::paintEvent(QPaintEvent*) {
    const PictureSetting setting(*this);
    ListLook look{{}, setting};
    initStyleOption(&look.option);
    if (currentIndex() < 0 && !placeholderText().isEmpty()) {
        look.option.palette.setBrush(QPalette::ButtonText, look.option.palette.placeholderText());
        look.option.currentText = placeholderText();
    }
    const QStyleOptionComboBox option = look.option;
    const QPixmap& picture = KeptPictures<ListLook>::of<ComboBox>().pictureOf(std::move(look), [&] {
        QPixmap drawn = setting.blank(*this);
        QStylePainter painter(&drawn, this);
        PictureSetting::prepare(painter, *this);
        painter.setPen(palette().color(QPalette::Text));
        QStyleOptionComboBox frame;
        initStyleOption(&frame);
        painter.drawComplexControl(QStyle::CC_ComboBox, frame);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
        return drawn;
    });
    QPainter(this).drawPixmap(0, 0, picture);
}

// The view lives in the popup window; it is visible exactly while the popup is shown,
// however the popup was closed (choice, Escape, a click elsewhere).
bool ComboBox::isDroppedDown() const {
    return view() && view()->isVisible();
}

void ComboBox::showPopup() {
    emit popupAboutToShow();
    QComboBox::showPopup();
}

void ComboBox::wheelEvent(QWheelEvent* event) {
    if (!hasFocus()) {
        event->ignore();  // on to the parent, and so to the scrolling window
        return;
    }
    QComboBox::wheelEvent(event);
}

}  // namespace zarvo
