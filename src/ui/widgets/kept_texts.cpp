// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/kept_texts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRect>

namespace zarvo {

namespace {

constexpr int KEPT_TEXTS = 2000;

QStaticText laidOutNow(const QString& text, const QFont& font) {
    QStaticText laid(text);
    laid.setTextFormat(Qt::PlainText);
    laid.prepare(QTransform(), font);
    return laid;
}

}  // namespace

const QStaticText& KeptTexts::laidOut(const QString& text, const QFont& font, int width) {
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

const GlyphText* KeptTexts::glyphsFor(const QFont& font) {
    if (!glyphs_.isPreparedFor(font) && (!glyphsTried_ || glyphsFont_ != font)) {
        glyphsTried_ = true;
        glyphsFont_ = font;
        glyphs_.prepare(font);
    }
    return glyphs_.isPreparedFor(font) ? &glyphs_ : nullptr;
}

bool KeptTexts::draw(QPainter& painter, const QRect& area, const QString& text, const QFont& font) {
    const GlyphText* glyphs = GlyphText::isPlain(text) ? glyphsFor(font) : nullptr;
    if (glyphs && glyphs->width(text) > area.width()) glyphs = nullptr;
    const QStaticText* laid = glyphs ? nullptr : &laidOut(text, font, area.width());
    if (laid && laid->size().width() > area.width()) return false;
    painter.setFont(font);
    const qreal height = glyphs ? glyphs->height() : laid->size().height();
    const QPointF topLeft(area.left(), area.top() + (area.height() - height) / 2.0);
    if (glyphs) {
        glyphs->draw(painter, topLeft, text);
    } else {
        painter.drawStaticText(topLeft, *laid);
    }
    return true;
}

}  // namespace zarvo
