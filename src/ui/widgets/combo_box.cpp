// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/combo_box.h"

#include <QAbstractItemView>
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
