// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/number_label.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace zarvo {

namespace {

// Draws the number at the end of a label from glyphs looked up once, and repaints only the digits
// that change. showText() works out the changed rectangle, swaps the text with updates off and
// asks for that rectangle alone; paintEvent() then redraws what falls into it. Both place digits
// from the same cached widths, so their arithmetic must stay alike. The caches are filled on first
// need and dropped by changeEvent(). Text or settings outside this scheme go to QLabel.
bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

}  // namespace

bool NumberLabel::isPlain() const {
    const bool plainText = textFormat() == Qt::PlainText ||
                           (textFormat() == Qt::AutoText && !Qt::mightBeRichText(text()));
    // The painting below knows one line only, from the left edge and centred in height; a negative
    // indent is QLabel's default.
    return plainText && alignment() == (Qt::AlignLeft | Qt::AlignVCenter) && indent() < 0 &&
           !wordWrap() && frameShape() == QFrame::NoFrame;
}

bool NumberLabel::prepareDigits() {
    if (digitsLookedUp_) return digits_.has_value();
    // Set before the lookup, so that a font that fails is not asked again at every paint, until
    // changeEvent() clears the flag.
    digitsLookedUp_ = true;
    Digits digits;
    digits.font = QRawFont::fromFont(font());
    const QList<quint32> glyphs = digits.font.glyphIndexesForString(QStringLiteral("0123456789"));
    if (!digits.font.isValid() || glyphs.size() != 10) return false;
    const QList<QPointF> advances = digits.font.advancesForGlyphIndexes(glyphs);
    for (int d = 0; d < 10; ++d) {
        // Glyph 0 stands for a missing character. One missing digit refuses the font, since a raw
        // font does not fall back to another.
        if (glyphs[d] == 0) return false;
        digits.glyphs[d] = glyphs[d];
        digits.advances[d] = advances[d].x();
        const QRectF ink = digits.font.boundingRect(glyphs[d]);
        // With an advance of 6 and ink from -0.4 to 6.3 the overhang is max(0.4, 0.3, 0) = 0.4,
        // rounded up to a reach of 1.
        const qreal beyond = std::max({-ink.left(), ink.right() - digits.advances[d], 0.0});
        digits.reach = std::max(digits.reach, static_cast<int>(std::ceil(beyond)));
    }
    digits_ = std::move(digits);
    return true;
}

void NumberLabel::prepareCaption(const QString& caption) {
    // A null and an empty QString compare equal, so the key alone cannot tell a cleared cache from
    // an empty caption; the static text's null text can.
    if (caption == captionText_ && !caption_.text().isNull()) return;
    captionText_ = caption;
    caption_.setText(caption);
    caption_.setTextFormat(Qt::PlainText);
    caption_.prepare(QTransform(), font());
    const QFontMetricsF metrics(font());
    captionAdvance_ = metrics.horizontalAdvance(caption);
    // A pixel more on either side for the antialiasing.
    captionBounds_ = metrics.boundingRect(caption).adjusted(-1, -1, 1, 1);
}

qsizetype NumberLabel::numberStart(const QString& text) {
    // Digits inside the caption stay with it: "Port 2: 57" has 10 characters and splits at 8.
    qsizetype split = text.size();
    while (split > 0 && isDigit(text[split - 1])) --split;
    return split;
}

QRect NumberLabel::changedDigits(const QString& before, const QString& after) {
    const qsizetype split = numberStart(after);
    if (split == after.size() || numberStart(before) != split ||
        QStringView(before).left(split) != QStringView(after).left(split) || !isPlain() ||
        !prepareDigits())
        return {};
    prepareCaption(after.left(split));
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    qsizetype first = split;
    while (first < before.size() && first < after.size() && before[first] == after[first]) ++first;
    const auto endOf = [this, split](const QString& text, qsizetype to, qreal x) {
        for (qsizetype i = split; i < to; ++i) x += digits_->advances[text[i].unicode() - '0'];
        return x;
    };
    const qreal start = area.left() + captionAdvance_;
    // From "N: 199" to "N: 1200" at 6 px a digit, the first 1 stays: left is start + 6, right is
    // start + 24. The longer end counts, so that a shrinking number has its old digits erased.
    const qreal left = endOf(after, first, start);
    const qreal right =
        std::max(endOf(before, before.size(), start), endOf(after, after.size(), start));
    // A pixel more on either side for the antialiased edge of a glyph.
    const int reach = digits_->reach + 1;
    return QRect(QPoint(static_cast<int>(std::floor(left)) - reach, area.top()),
                 QPoint(static_cast<int>(std::ceil(right)) + reach, area.bottom()))
        .intersected(area);
}

QRectF NumberLabel::captionInk(const QRect& area) const {
    const QFontMetricsF metrics(font());
    const qreal top = area.top() + (area.height() - metrics.height()) / 2;
    return captionBounds_.translated(area.left(), top + metrics.ascent());
}

void NumberLabel::showText(const QString& text) {
    const QString before = QLabel::text();
    if (text == before) return;
    const QRect changed = isVisible() ? changedDigits(before, text) : QRect();
    if (changed.isEmpty()) {
        setText(text);
        return;
    }
    // QLabel repaints its whole contents for a new text; here only the digits that changed.
    const bool updatesWereOff = testAttribute(Qt::WA_UpdatesDisabled);
    // The attribute is set directly because setUpdatesEnabled(true) would itself repaint the whole
    // label when switched back.
    setAttribute(Qt::WA_UpdatesDisabled, true);
    setText(text);
    setAttribute(Qt::WA_UpdatesDisabled, updatesWereOff);
    update(changed);
}

void NumberLabel::paintEvent(QPaintEvent* event) {
    const QString shown = text();
    const qsizetype split = numberStart(shown);
    if (split == shown.size() || !isPlain() || !prepareDigits()) {
        QLabel::paintEvent(event);
        return;
    }
    prepareCaption(shown.left(split));
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QFontMetricsF metrics(font());
    // As QLabel places one line: centred by the font's height, the baseline at its ascent.
    const qreal top = area.top() + (area.height() - metrics.height()) / 2;
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    // Painting the caption is most of a label's cost: skipped where it is not to be painted.
    if (event->region().intersects(captionInk(area).toAlignedRect()))
        painter.drawStaticText(QPointF(area.left(), top), caption_);

    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(shown.size() - split);
    positions.reserve(shown.size() - split);
    // Only the digits whose ink may fall into the region to paint.
    const QRect dirty = event->rect();
    const int reach = digits_->reach + 1;
    qreal x = area.left() + captionAdvance_;
    for (qsizetype i = split; i < shown.size(); ++i) {
        const int digit = shown[i].unicode() - '0';
        const qreal advance = digits_->advances[digit];
        // The reach is that of changedDigits(), so a neighbour spilling into the region is drawn
        // again. dirty.right() is the last column inside, hence the 1: for columns 20 to 25 and a
        // reach of 2, a digit at x = 28 is still drawn.
        if (x + advance + reach >= dirty.left() && x - reach <= dirty.right() + 1) {
            glyphs.append(digits_->glyphs[digit]);
            positions.append(QPointF(x, top + metrics.ascent()));
        }
        x += advance;
    }
    QGlyphRun run;
    run.setRawFont(digits_->font);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter.drawGlyphRun(QPointF(0, 0), run);
}

void NumberLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // All of it was measured in the old font; clearing the flag lets a new font be tried after
        // a refused one.
        digits_.reset();
        digitsLookedUp_ = false;
        captionText_.clear();
        caption_ = QStaticText();
    }
    QLabel::changeEvent(event);
}

}  // namespace zarvo
