// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/monitor/traffic_table.h"

#include <QHeaderView>
#include <QScrollBar>

#include "ui/widgets/banded_scroll_bar.h"

namespace zarvo {

TrafficTable::TrafficTable(QWidget* parent) : QTableView(parent) {
    // Rows at fixed heights, scrolled by pixels: the view's offset is the scroll bar's value,
    // and moves only with it (by items, the last row would be aligned to the bottom anew).
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollBar(new BandedScrollBar(Qt::Vertical));
    verticalScrollBar()->setAttribute(Qt::WA_OpaquePaintEvent);
}

void TrafficTable::rowsInserted(const QModelIndex& parent, int start, int end) {
    if (parent.isValid() || end != model()->rowCount() - 1) {
        change_.other = true;
    } else if (change_.firstNew < 0) {
        change_.firstNew = start;
    }
    QTableView::rowsInserted(parent, start, end);
}

void TrafficTable::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    if (parent.isValid() || start != 0 || change_.firstNew >= 0) {
        change_.other = true;
    } else {
        change_.goneAtFront += end - start + 1;
    }
    QTableView::rowsAboutToBeRemoved(parent, start, end);
}

void TrafficTable::reset() {
    change_.other = true;
    QTableView::reset();
}

void TrafficTable::doItemsLayout() {
    const Change change = change_;
    change_ = Change();
    if (change.other || (change.goneAtFront == 0 && change.firstNew < 0)) {
        QTableView::doItemsLayout();
        return;
    }
    QHeaderView* rows = verticalHeader();
    const int offset = rows->offset();
    updateGeometries();
    // A removal hides the row headers' repaints until the layout (see QTableView).
    if (!rows->updatesEnabled()) rows->setUpdatesEnabled(true);
    if (rows->offset() != offset) {
        // The rows were moved without their pixels (a scroll bar's range cut short).
        viewport()->update();
        return;
    }
    const int rowHeight = rows->defaultSectionSize();
    if (change.goneAtFront > 0) viewport()->scroll(0, -change.goneAtFront * rowHeight);
    if (change.firstNew >= 0) {
        const int top = rowViewportPosition(change.firstNew);
        if (top >= 0 && top < viewport()->height())
            viewport()->update(0, top, viewport()->width(), viewport()->height() - top);
    }
}

}  // namespace zarvo
