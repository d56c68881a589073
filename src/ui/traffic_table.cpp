/*
 * Spares the table a full layout when rows were only appended at the end or removed from the
 * front. The model's notifications gather in change_, and the next doItemsLayout() either scrolls
 * and repaints the new part or falls back to the base class.
 */
#include "ui/traffic_table.h"

#include <QHeaderView>

namespace zarvo {

void TrafficTable::rowsInserted(const QModelIndex& parent, int start, int end) {
    if (parent.isValid() || end != model()->rowCount() - 1) {
        change_.other = true;
    } else if (change_.firstNew < 0) {
        change_.firstNew = start;
    }
    QTableView::rowsInserted(parent, start, end);
}

void TrafficTable::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    // A removal after an insertion would shift the remembered firstNew, so that order takes the
    // full layout.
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
    // Cleared first, so the next batch starts afresh on either path.
    change_ = Change();
    if (change.other || (change.goneAtFront == 0 && change.firstNew < 0)) {
        QTableView::doItemsLayout();
        return;
    }
    updateGeometries();
    // A removal hides the row headers' repaints until the layout (see QTableView).
    if (!verticalHeader()->updatesEnabled()) verticalHeader()->setUpdatesEnabled(true);
    const int rowHeight = verticalHeader()->defaultSectionSize();
    // Counts on equal row heights: 3 rows gone at 20 pixels move the picture up by 60.
    if (change.goneAtFront > 0) viewport()->scroll(0, -change.goneAtFront * rowHeight);
    if (change.firstNew >= 0) {
        const int top = rowViewportPosition(change.firstNew);
        if (top >= 0 && top < viewport()->height())
            viewport()->update(0, top, viewport()->width(), viewport()->height() - top);
    }
}

}  // namespace zarvo
