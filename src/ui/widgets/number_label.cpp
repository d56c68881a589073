// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/number_label.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QTextDocument>

namespace zarvo {

namespace {

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

}  // namespace

bool NumberLabel::isPlain() const {
    const bool plainText = textFormat() == Qt::PlainText ||
                           (textFormat() == Qt::AutoText && !Qt::mightBeRichText(text()));
    return plainText && alignment() == (Qt::AlignLeft | Qt::AlignVCenter) && indent() < 0 &&
           !wordWrap() && frameShape() == QFrame::NoFrame;
}

bool NumberLabel::prepareDigits() {
    if (digitsLookedUp_) return digits_.has_value();
    digitsLookedUp_ = true;
    Digits digits;
    digits.font = QRawFont::fromFont(font());
    const QList<quint32> glyphs = digits.font.glyphIndexesForString(QStringLiteral("0123456789"));
    if (!digits.font.isValid() || glyphs.size() != 10) return false;
    const QList<QPointF> advances = digits.font.advancesForGlyphIndexes(glyphs);
    for (int d = 0; d < 10; ++d) {
        if (glyphs[d] == 0) return false;
        digits.glyphs[d] = glyphs[d];
        digits.advances[d] = advances[d].x();
    }
    digits_ = std::move(digits);
    return true;
}

void NumberLabel::prepareCaption(const QString& caption) {
    if (caption == captionText_ && !caption_.text().isNull()) return;
    captionText_ = caption;
    caption_.setText(caption);
    caption_.setTextFormat(Qt::PlainText);
    caption_.prepare(QTransform(), font());
    captionAdvance_ = QFontMetricsF(font()).horizontalAdvance(caption);
}

void NumberLabel::paintEvent(QPaintEvent* event) {
    const QString shown = text();
    qsizetype split = shown.size();
    while (split > 0 && isDigit(shown[split - 1])) --split;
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
    painter.drawStaticText(QPointF(area.left(), top), caption_);

    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(shown.size() - split);
    positions.reserve(shown.size() - split);
    qreal x = area.left() + captionAdvance_;
    for (qsizetype i = split; i < shown.size(); ++i) {
        const int digit = shown[i].unicode() - '0';
        glyphs.append(digits_->glyphs[digit]);
        positions.append(QPointF(x, top + metrics.ascent()));
        x += digits_->advances[digit];
    }
    QGlyphRun run;
    run.setRawFont(digits_->font);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter.drawGlyphRun(QPointF(0, 0), run);
}

void NumberLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        digits_.reset();
        digitsLookedUp_ = false;
        captionText_.clear();
        caption_ = QStaticText();
    }
    QLabel::changeEvent(event);
}

}  // namespace zarvo
