// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

namespace zarvo {

// Paints the monitor's cells from laid-out texts kept between paints: a table that follows
// the line repaints all its visible rows for every row that comes in, and laying their texts
// out anew each time would cost far more than the exchange itself. A text that does not fit
// its cell is painted by the style, elided.
class TrafficDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    const QStaticText& laidOut(const QString& text, const QFont& font) const;

    // The texts of the rows painted lately; emptied when it grows past a few screens.
    mutable QHash<QString, QStaticText> texts_;
    mutable QFont font_;
};

}  // namespace zarvo
