// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

#include "ui/widgets/glyph_text.h"

namespace zarvo {

// Paints a record table's cells from laid-out texts kept between paints: a table that follows
// the line repaints its visible rows for every batch that comes in, and the same few texts
// (captions, values, verdicts) fill most of its cells; laying them out anew at each paint would
// cost far more than the exchange itself. A text that does not fit its cell is cut short with
// "…" as the style would cut it, and kept so for the cell's width. Times, new in every row, are
// drawn from their glyphs (GlyphText) without being laid out at all.
class KeptTextDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    // The text laid out, or cut short to fit `width` when it does not.
    const QStaticText& laidOut(const QString& text, const QFont& font, int width) const;
    // The glyphs for plain texts in `font`, or none when the font cannot be drawn so.
    const GlyphText* glyphsFor(const QFont& font) const;

    // The texts of the rows painted lately; emptied when it grows past a few screens.
    mutable QHash<QString, QStaticText> texts_;
    mutable QHash<std::pair<QString, int>, QStaticText> elided_;
    mutable QFont font_;
    mutable GlyphText glyphs_;
    mutable bool glyphsTried_ = false;  // for glyphsFont_, which prepare() refused
    mutable QFont glyphsFont_;
};

}  // namespace zarvo
