// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <utility>

#include "ui/widgets/glyph_text.h"

class QPainter;
class QRect;

namespace zarvo {

// Draws the one-line texts of a record table's cells from layouts kept between paints: a table
// that follows the line repaints rows for every batch that comes in, and the same few texts
// (captions, values, verdicts) fill most of its cells; laying them out anew at each paint would
// cost far more than the exchange itself. A text that does not fit its cell is cut short with
// "…" as the style would cut it, and kept so for the cell's width. Times, new in every row, are
// drawn from their glyphs (GlyphText) without being laid out at all.
class KeptTexts {
public:
    // Draws `text` in `font` at the left of `area`, centred in its height, with the painter's
    // pen; false, with nothing drawn, when even cut short it is wider than `area`.
    bool draw(QPainter& painter, const QRect& area, const QString& text, const QFont& font);

private:
    // The text laid out, or cut short to fit `width` when it does not.
    const QStaticText& laidOut(const QString& text, const QFont& font, int width);
    // The glyphs for plain texts in `font`, or none when the font cannot be drawn so.
    const GlyphText* glyphsFor(const QFont& font);

    // The texts of the rows painted lately; emptied when it grows past a few screens.
    QHash<QString, QStaticText> texts_;
    QHash<std::pair<QString, int>, QStaticText> elided_;
    QFont font_;
    GlyphText glyphs_;
    bool glyphsTried_ = false;  // for glyphsFont_, which prepare() refused
    QFont glyphsFont_;
};

}  // namespace zarvo
