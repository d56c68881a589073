// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

#include "ui/widgets/kept_texts.h"

namespace zarvo {

// Paints a record table's cells with their texts kept between paints (KeptTexts), the
// background and selection as the style paints them for a one-line cell, and the table's grid
// lines at the cell's right and bottom edge, where the view draws its own: the view draws them
// with the painter's lines, which cost more than the texts of a batch of rows (the view's own
// grid is turned off by setUpRecordTable).
class KeptTextDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    // The cell inside its grid lines.
    void paintContent(QPainter* painter, const QStyleOptionViewItem& option,
                      const QModelIndex& index, const QStyle& style) const;

    mutable KeptTexts texts_;
};

}  // namespace zarvo
