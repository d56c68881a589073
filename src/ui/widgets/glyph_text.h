// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <array>

class QPainter;

namespace zarvo {

// Draws a line made only of digits, blanks, colons, points and hyphens (a date and time, a
// count) from its characters' glyphs, looked up once per font, with no layout: a table that
// takes in rows as the line runs would otherwise shape each new time text anew, and the text
// engine is a good part of a new row's cost. The glyphs stand where the toolkit's own layout
// puts them (QStaticText): a font is taken only when it lays out every pair of these characters
// at the sum of their advances (no kerning, no ligature among them), else nothing is drawn.
class GlyphText {
public:
    static constexpr const char* ALPHABET = "0123456789 :.-";

    static bool isPlain(const QString& text);

    // Makes the table for `font`; false when the font cannot draw these texts this way.
    bool prepare(const QFont& font);
    bool isPreparedFor(const QFont& font) const { return prepared_ && font == font_; }

    // For a plain text, once prepare() succeeded for the painter's font: its width, as the
    // layout gives it, and the line's height.
    qreal width(const QString& text) const;
    qreal height() const { return height_; }
    // Draws `text` with its line's top left at `topLeft`, as QPainter::drawStaticText draws it.
    void draw(QPainter& painter, const QPointF& topLeft, const QString& text) const;

private:
    static constexpr int SLOTS = 14;  // the characters of ALPHABET
    static int slotOf(QChar c);

    QFont font_;
    bool prepared_ = false;
    QRawFont raw_;
    std::array<quint32, SLOTS> glyphs_{};
    std::array<qreal, SLOTS> advances_{};
    qreal ascent_ = 0;
    qreal height_ = 0;
};

}  // namespace zarvo
