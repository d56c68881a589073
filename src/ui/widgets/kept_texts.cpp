// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/kept_texts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <QTransform>
#include <cmath>

namespace zarvo {

namespace {

// Draws a text by the cheapest way that fits: from glyphs if it is plain and narrow enough, else
// from a laid-out text copied in as a picture, else from the layout directly. laidOut runs before
// drawPicture and drops the pictures when the font changes, which matters because their key holds
// no font. This constant bounds the whole and the cut layouts, each counted by itself, and both
// are emptied together.
constexpr int KEPT_TEXTS = 2000;

QStaticText laidOutNow(const QString& text, const QFont& font) {
    QStaticText laid(text);
    laid.setTextFormat(Qt::PlainText);
    // Lays out for this font now; size() would otherwise measure with the default font.
    laid.prepare(QTransform(), font);
    return laid;
}

}  // namespace

const QStaticText& KeptTexts::laidOut(const QString& text, const QFont& font, int width) {
    // Checked before any lookup, so the reference returned below stays good until the next call.
    if (font != font_ || texts_.size() >= KEPT_TEXTS || elided_.size() >= KEPT_TEXTS) {
        texts_.clear();
        elided_.clear();
        if (font != font_) {
            pictures_.clear();
            pictureBytes_ = 0;
        }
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
    // A font that was refused is not tried again at each cell. The flag covers the first call,
    // when the default glyphsFont_ might happen to equal `font`.
    if (!glyphs_.isPreparedFor(font) && (!glyphsTried_ || glyphsFont_ != font)) {
        glyphsTried_ = true;
        glyphsFont_ = font;
        glyphs_.prepare(font);
    }
    return glyphs_.isPreparedFor(font) ? &glyphs_ : nullptr;
}

bool KeptTexts::drawPicture(QPainter& painter, const QPointF& topLeft, const QStaticText& laid) {
    const QTransform& device = painter.deviceTransform();
    // Moves and even, positive scaling pass; a mirrored, turned or unevenly scaled painter does
    // not.
    if (device.type() > QTransform::TxScale || device.m11() != device.m22() || device.m11() <= 0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter.opacity() != 1.0 || painter.pen().brush().style() != Qt::SolidPattern)
        return false;
    // The picture's top left on whole device pixels, a margin for the glyphs' overhang
    // before the text's own top left.
    constexpr int MARGIN = 3;
    const qreal scale = device.m11();
    const QPointF at = device.map(topLeft);
    const QPointF whole(std::floor(at.x()), std::floor(at.y()));
    // A text falling at device point (10.4, 7.5) gets whole (10, 7) and fraction (0.4, 0.5); cells
    // with equal fractions can share a picture.
    const PictureKey key{laid.text(), painter.pen().color().rgba(), scale, at - whole};
    auto kept = pictures_.find(key);
    if (kept == pictures_.end()) {
        // A 40 x 16 text at scale 1.5 takes 66 x 30 pixels, or 7920 bytes at four a pixel.
        const QSize size(static_cast<int>(std::ceil(laid.size().width() * scale)) + 2 * MARGIN,
                         static_cast<int>(std::ceil(laid.size().height() * scale)) + 2 * MARGIN);
        const qint64 bytes = qint64(size.width()) * size.height() * 4;
        // Emptied before the insertion, so one picture larger than the whole bound is still kept.
        if (pictureBytes_ + bytes > PICTURE_BYTES) {
            pictures_.clear();
            pictureBytes_ = 0;
        }
        QImage picture(size, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(scale);
        picture.fill(Qt::transparent);
        {
            QPainter text(&picture);
            text.setPen(painter.pen());
            text.setFont(painter.font());
            // Margin and fraction are device pixels, while this painter works in logical units,
            // hence the division.
            text.drawStaticText((QPointF(MARGIN, MARGIN) + key.fraction) / scale, laid);
        }
        pictureBytes_ += bytes;
        kept = pictures_.insert(key, picture);
    }
    // Mapped back through the inverse so the painter's own transform lands the picture on whole
    // pixels: for (10, 7), at (7, 4).
    painter.drawImage(device.inverted().map(whole - QPointF(MARGIN, MARGIN)), *kept);
    return true;
}

bool KeptTexts::draw(QPainter& painter, const QRect& area, const QString& text, const QFont& font) {
    const GlyphText* glyphs = GlyphText::isPlain(text) ? glyphsFor(font) : nullptr;
    // Glyphs cannot be cut short, so a plain text too wide goes to laidOut instead.
    if (glyphs && glyphs->width(text) > area.width()) glyphs = nullptr;
    const QStaticText* laid = glyphs ? nullptr : &laidOut(text, font, area.width());
    // Returns before the painter's font is touched.
    if (laid && laid->size().width() > area.width()) return false;
    painter.setFont(font);
    const qreal height = glyphs ? glyphs->height() : laid->size().height();
    const QPointF topLeft(area.left(), area.top() + (area.height() - height) / 2.0);
    if (glyphs) {
        glyphs->draw(painter, topLeft, text);
    } else if (!drawPicture(painter, topLeft, *laid)) {
        painter.drawStaticText(topLeft, *laid);
    }
    return true;
}

}  // namespace zarvo
