// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QRawFont>
#include <QStaticText>
#include <array>
#include <optional>

namespace zarvo {

// A label whose text is a caption followed by a number that changes often, as the status
// bar's counters ("Запросов: 1234"). A QLabel lays out and shapes its whole text at every
// paint; this one keeps its caption laid out and draws the number from the digits' glyphs,
// looked up once per font, so a new count costs the copy of a few glyphs. The text is the
// label's own (text(), the size hint), only the painting differs; a text that does not end in
// a digit, or a label set up otherwise than plainly (alignment, indent, wrapping, rich text),
// is painted by QLabel.
//
// A new count shown by showText() repaints only the digits from the first that changed: the
// caption and the digits before it stay as they are on the screen.
class NumberLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // As setText(); where the caption stays, only the digits that changed are repainted.
    void showText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Digits {
        QRawFont font;
        std::array<quint32, 10> glyphs{};
        std::array<qreal, 10> advances{};
        // How far a digit's ink reaches beyond its advance on either side, in pixels.
        int reach = 0;
    };
    // Where the caption ends and the number begins: the text's size when it does not end in a
    // digit.
    static qsizetype numberStart(const QString& text);
    // The part of the label that differs between the two texts: from the first digit that
    // changed to the end of the longer number. Empty when more than digits changed or the
    // label is painted by QLabel.
    QRect changedDigits(const QString& before, const QString& after);
    QRectF captionInk(const QRect& area) const;
    bool isPlain() const;
    // The digits of the label's font; false when the font has no glyph for one.
    bool prepareDigits();
    void prepareCaption(const QString& caption);

    std::optional<Digits> digits_;
    bool digitsLookedUp_ = false;
    QString captionText_;
    QStaticText caption_;
    qreal captionAdvance_ = 0;
    QRectF captionBounds_;  // the caption's ink, from its origin on the baseline
};

}  // namespace zarvo
