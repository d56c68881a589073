// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPointF>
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
//
// The other texts are kept as pictures too, in their colour, and copied in: the painter draws
// a text glyph by glyph at a cost per glyph, and a storm of journal entries repaints a whole
// table of the same few captions, values and verdicts every second. A picture holds the text
// at the device pixels where the painter would have put it (the same fraction of a pixel), so
// the copy shows what drawing it there would; the pictures are dropped when they pass
// PICTURE_BYTES, or when the font changes.
class KeptTexts {
public:
    // Draws `text` in `font` at the left of `area`, centred in its height, with the painter's
    // pen; false, with nothing drawn, when even cut short it is wider than `area`.
    bool draw(QPainter& painter, const QRect& area, const QString& text, const QFont& font);

    static constexpr qint64 PICTURE_BYTES = 2 << 20;

private:
    // The text laid out, or cut short to fit `width` when it does not.
    const QStaticText& laidOut(const QString& text, const QFont& font, int width);
    // The glyphs for plain texts in `font`, or none when the font cannot be drawn so.
    const GlyphText* glyphsFor(const QFont& font);

    // Draws `laid` at `topLeft` from its picture; false when the painter is not one a picture
    // can stand in for (turned, drawing other than over what is there, or with a pen of more
    // than one colour).
    bool drawPicture(QPainter& painter, const QPointF& topLeft, const QStaticText& laid);

    struct PictureKey {
        QString text;
        QRgb ink;
        qreal scale;
        QPointF fraction;  // of a device pixel, where the text's top left falls
        bool operator==(const PictureKey& o) const {
            return text == o.text && ink == o.ink && scale == o.scale && fraction == o.fraction;
        }
    };
    friend size_t qHash(const PictureKey& key, size_t seed = 0) {
        return qHash(key.text, seed) ^ key.ink;
    }

    // The texts of the rows painted lately; emptied when it grows past a few screens.
    QHash<QString, QStaticText> texts_;
    QHash<std::pair<QString, int>, QStaticText> elided_;
    QFont font_;
    GlyphText glyphs_;
    bool glyphsTried_ = false;  // for glyphsFont_, which prepare() refused
    QFont glyphsFont_;
    QHash<PictureKey, QImage> pictures_;
    qint64 pictureBytes_ = 0;
};

}  // namespace zarvo
