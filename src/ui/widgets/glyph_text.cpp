// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/glyph_text.h"

#include <QGlyphRun>
#include <QPainter>
#include <QStaticText>
#include <QTextLayout>

namespace zarvo {

int GlyphText::slotOf(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    switch (u) {
        case u' ':
            return 10;
        case u':':
            return 11;
        case u'.':
            return 12;
        case u'-':
            return 13;
        default:
            return -1;
    }
}

bool GlyphText::isPlain(const QString& text) {
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (slotOf(c) < 0) return false;
    return true;
}

bool GlyphText::prepare(const QFont& font) {
    font_ = font;
    prepared_ = false;
    // Every ordered pair of the characters side by side, laid out as the toolkit lays out a
    // line: each character must come out as one glyph of one font, always the same, and
    // always as far from the next one.
    const QString alphabet = QString::fromLatin1(ALPHABET);
    QString probe;
    for (QChar a : alphabet)
        for (QChar b : alphabet) probe += QString(a) + b;
    QTextLayout layout(probe, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);  // one line, however wide the probe
    layout.endLayout();
    const QList<QGlyphRun> runs = line.glyphRuns();
    if (runs.size() != 1) return false;
    const QList<quint32> glyphs = runs.front().glyphIndexes();
    const QList<QPointF> positions = runs.front().positions();
    if (glyphs.size() != probe.size() || positions.size() != probe.size()) return false;
    if (positions.front().x() != 0) return false;
    std::array<bool, SLOTS> seen{};
    std::array<bool, SLOTS> measured{};
    for (qsizetype i = 0; i < probe.size(); ++i) {
        const int slot = slotOf(probe[i]);
        if (glyphs[i] == 0 || positions[i].y() != positions.front().y()) return false;
        if (seen[slot] && glyphs_[slot] != glyphs[i]) return false;
        seen[slot] = true;
        glyphs_[slot] = glyphs[i];
        if (i + 1 == probe.size()) break;
        const qreal advance = positions[i + 1].x() - positions[i].x();
        if (measured[slot] && advances_[slot] != advance) return false;
        measured[slot] = true;
        advances_[slot] = advance;
    }
    for (int slot = 0; slot < SLOTS; ++slot)
        if (!seen[slot] || !measured[slot]) return false;
    raw_ = runs.front().rawFont();
    ascent_ = positions.front().y() - line.y();
    QStaticText sample(QStringLiteral("0"));
    sample.setTextFormat(Qt::PlainText);
    sample.prepare(QTransform(), font);
    height_ = sample.size().height();
    prepared_ = true;
    return true;
}

qreal GlyphText::width(const QString& text) const {
    qreal x = 0;
    for (QChar c : text) x += advances_[static_cast<std::size_t>(slotOf(c))];
    return x;
}

void GlyphText::draw(QPainter& painter, const QPointF& topLeft, const QString& text) const {
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(text.size());
    positions.reserve(text.size());
    qreal x = 0;
    for (QChar c : text) {
        const auto slot = static_cast<std::size_t>(slotOf(c));
        glyphs.append(glyphs_[slot]);
        positions.append(QPointF(x, ascent_));
        x += advances_[slot];
    }
    QGlyphRun run;
    run.setRawFont(raw_);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter.drawGlyphRun(topLeft, run);
}

}  // namespace zarvo
