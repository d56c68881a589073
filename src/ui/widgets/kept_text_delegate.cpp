// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/kept_text_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace zarvo {

namespace {

constexpr int KEPT_TEXTS = 2000;

}  // namespace

namespace {

QStaticText laidOutNow(const QString& text, const QFont& font) {
    QStaticText laid(text);
    laid.setTextFormat(Qt::PlainText);
    laid.prepare(QTransform(), font);
    return laid;
}

}  // namespace

const QStaticText& KeptTextDelegate::laidOut(const QString& text, const QFont& font,
                                             int width) const {
    if (font != font_ || texts_.size() >= KEPT_TEXTS || elided_.size() >= KEPT_TEXTS) {
        texts_.clear();
        elided_.clear();
        font_ = font;
    }
    auto kept = texts_.find(text);
    if (kept == texts_.end()) kept = texts_.insert(text, laidOutNow(text, font));
    if (kept->size().width() <= width) return *kept;
    // Cut short as the style cuts it, once per text and width.
    const std::pair<QString, int> key(text, width);
    auto cut = elided_.find(key);
    if (cut == elided_.end())
        cut = elided_.insert(
            key, laidOutNow(QFontMetrics(font).elidedText(text, Qt::ElideRight, width), font));
    return *cut;
}

const GlyphText* KeptTextDelegate::glyphsFor(const QFont& font) const {
    if (!glyphs_.isPreparedFor(font) && (!glyphsTried_ || glyphsFont_ != font)) {
        glyphsTried_ = true;
        glyphsFont_ = font;
        glyphs_.prepare(font);
    }
    return glyphs_.isPreparedFor(font) ? &glyphs_ : nullptr;
}

void KeptTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect area = option.rect.adjusted(margin, 0, -margin, 0);
    const QString shown = index.data().toString();
    if (option.textElideMode != Qt::ElideRight || shown.contains(QLatin1Char('\n'))) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const GlyphText* glyphs = GlyphText::isPlain(shown) ? glyphsFor(option.font) : nullptr;
    if (glyphs && glyphs->width(shown) > area.width()) glyphs = nullptr;
    const QStaticText* text = glyphs ? nullptr : &laidOut(shown, option.font, area.width());
    if (text && text->size().width() > area.width()) {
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
    const qreal height = glyphs ? glyphs->height() : text->size().height();
    const QPointF topLeft(area.left(), area.top() + (area.height() - height) / 2.0);
    if (glyphs) {
        glyphs->draw(*painter, topLeft, shown);
    } else {
        painter->drawStaticText(topLeft, *text);
    }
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
