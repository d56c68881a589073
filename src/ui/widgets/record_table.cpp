// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/record_table.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <algorithm>

#include "ui/widgets/kept_text_delegate.h"

namespace zarvo {

// Gives a table view the common look of the record tables, and translates the rows it shows, or
// the selected ones, through the proxy into row numbers of the source model.
void setUpRecordTable(QTableView& table) {
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.setSelectionMode(QAbstractItemView::ExtendedSelection);
    table.setWordWrap(false);
    // The delegate draws the grid.
    table.setShowGrid(false);
    table.setItemDelegate(new KeptTextDelegate(&table));
    table.verticalHeader()->hide();
    table.horizontalHeader()->setStretchLastSection(true);
}

std::vector<int> shownSourceRows(const QTableView& table, const QSortFilterProxyModel& shown,
                                 bool selectedOnly) {
    std::vector<int> rows;
    if (selectedOnly) {
        // The selection's indexes belong to the view's model, so `shown` must be that model:
        // mapToSource() takes indexes of its own proxy only.
        for (const QModelIndex& index : table.selectionModel()->selectedRows())
            rows.push_back(shown.mapToSource(index).row());
        // selectedRows() promises no order.
        std::sort(rows.begin(), rows.end());
    } else {
        for (int row = 0; row < shown.rowCount(); ++row)
            rows.push_back(shown.mapToSource(shown.index(row, 0)).row());
    }
    return rows;
}

}  // namespace zarvo
