// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

#include "ui/widgets/kept_texts.h"

namespace zarvo {

// Paints a record table's cells with their texts kept between paints (KeptTexts), the
// background and selection as the style paints them for a one-line cell.
class KeptTextDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    mutable KeptTexts texts_;
};

}  // namespace zarvo
