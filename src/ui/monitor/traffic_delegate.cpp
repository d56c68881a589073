// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/monitor/traffic_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace zarvo {

namespace {

// Four columns share this bound, so 2000 texts are about 500 rows when no two cells hold the same
// text.
constexpr int KEPT_TEXTS = 2000;

}  // namespace

// The reference points into texts_ and holds only until the next call, which may clear the hash or
// move its entries by inserting. paint() uses it up before it asks for another.
const QStaticText& TrafficDelegate::laidOut(const QString& text, const QFont& font) const {
    // The hash is keyed by text alone, so layouts prepared for another font have to go all at
    // once. Emptying it before the lookup keeps the returned entry alive.
    if (font != font_ || texts_.size() >= KEPT_TEXTS) {
        texts_.clear();
        font_ = font;
    }
    auto kept = texts_.find(text);
    if (kept == texts_.end()) {
        QStaticText laid(text);
        // The default format guesses, and would lay out a text that looks like markup as rich
        // text.
        laid.setTextFormat(Qt::PlainText);
        laid.prepare(QTransform(), font);
        kept = texts_.insert(text, laid);
    }
    return *kept;
}

void TrafficDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect area = option.rect.adjusted(margin, 0, -margin, 0);
    const QStaticText& text = laidOut(index.data().toString(), option.font);
    // Decided before anything is painted, because the style paints the whole cell itself,
    // background included.
    if (text.size().width() > area.width()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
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
    painter->setFont(option.font);
    // Centred by hand, as a static text is placed by its top left corner: a text 17 high in a row
    // of 24 starts 3.5 pixels down.
    painter->drawStaticText(
        QPointF(area.left(), area.top() + (area.height() - text.size().height()) / 2.0), text);
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = option.rect;
        focus.backgroundColor =
            option.palette.color(group, selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
}

}  // namespace zarvo
