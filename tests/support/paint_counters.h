// SPDX-License-Identifier: GPL-3.0-or-later
// What a table paints and lays out, counted for the tests that hold a batch of new rows to
// one paint of only those rows.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>
#include <set>

#include "ui/widgets/kept_text_delegate.h"

namespace zarvo::test {

// The rows and cells a table painted since the last clear().
class CountingDelegate : public KeptTextDelegate {
public:
    using KeptTextDelegate::KeptTextDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        rows.insert(index.row());
        ++cells;
        KeptTextDelegate::paint(painter, option, index);
    }
    void clear() {
        rows.clear();
        cells = 0;
    }
    mutable std::set<int> rows;
    mutable int cells = 0;
};

// The paint and layout events of the widget it filters, and the region they painted.
class PaintAndLayoutCounter : public QObject {
public:
    int paints = 0;
    int layouts = 0;
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        if (event->type() == QEvent::LayoutRequest) ++layouts;
        return false;
    }
};

}  // namespace zarvo::test
