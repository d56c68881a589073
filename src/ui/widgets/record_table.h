// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

class QSortFilterProxyModel;
class QTableView;

namespace zarvo {

// The tables of the tool windows (the journal): rows chosen whole and several at a time, one
// line each, no row numbers, the last column taking the rest, the cells painted and their
// grid drawn by a KeptTextDelegate.
void setUpRecordTable(QTableView& table);

// The rows of the source model that `table` shows through `shown`, in the source's order: the
// selected ones, or all that are shown.
std::vector<int> shownSourceRows(const QTableView& table, const QSortFilterProxyModel& shown,
                                 bool selectedOnly);

}  // namespace zarvo
