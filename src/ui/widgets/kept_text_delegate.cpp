// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/kept_text_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace zarvo {

// Paints a cell in two steps: paintContent fills the cell less its last column and row, then the
// grid lines go into the strip left free. Content takes the quick way through the kept texts when
// it is one line elided at the right, and otherwise falls back to the base delegate. The text
// store is shared by the cells this delegate paints and changes during the const paint calls.
void KeptTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& cell,
                             const QModelIndex& index) const {
    const QWidget* widget = cell.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // The cell without its grid lines, where the view would have put its content.
    QStyleOptionViewItem option = cell;
    // A 100 x 20 cell leaves 99 x 19 for its content.
    option.rect.adjust(0, 0, -1, -1);
    paintContent(painter, option, index, *style);
    const QColor grid = QColor::fromRgba(
        static_cast<QRgb>(style->styleHint(QStyle::SH_Table_GridLineColor, &cell, widget)));
    painter->fillRect(QRect(cell.rect.right(), cell.rect.top(), 1, cell.rect.height()), grid);
    // One pixel short of the full width, as the vertical line has already painted the corner; a
    // translucent grid colour would show darker there if laid twice.
    painter->fillRect(QRect(cell.rect.left(), cell.rect.bottom(), cell.rect.width() - 1, 1), grid);
}

void KeptTextDelegate::paintContent(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index, const QStyle& style) const {
    const QWidget* widget = option.widget;
    // The same side margin as Qt's common style gives item text, so that kept texts line up with
    // those painted by the fallback.
    const int margin = style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect area = option.rect.adjusted(margin, 0, -margin, 0);
    const QString shown = index.data().toString();
    if (option.textElideMode != Qt::ElideRight || shown.contains(QLatin1Char('\n'))) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // Disabled is tested first and so wins over an active window.
    const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (option.state & QStyle::State_Active) ? QPalette::Active
                                                                               : QPalette::Inactive;
    const bool selected = option.state & QStyle::State_Selected;
    if (selected) {
        painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
    } else {
        const QVariant background = index.data(Qt::BackgroundRole);
        if (background.isValid()) painter->fillRect(option.rect, background.value<QBrush>());
    }
    painter->setPen(
        option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    // A text too wide even cut short is left to the style, which clips it.
    if (!texts_.draw(*painter, area, shown, option.font)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Copies just the QStyleOption base, such as state and palette; the focus option's own
        // background colour is set below.
        focus.QStyleOption::operator=(option);
        focus.rect = option.rect;
        focus.backgroundColor =
            option.palette.color(group, selected ? QPalette::Highlight : QPalette::Window);
        style.drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
}

}  // namespace zarvo
