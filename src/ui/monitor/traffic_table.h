// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTableView>

namespace zarvo {

// The monitor's table. Its rows only come in at the end and go at the front (the ring), and a
// plain table view repaints all of its visible rows whenever the row count changes. This one,
// when that was the only change since it last laid out, moves what is on the screen up by the
// rows that went and paints only the rows that are new; any other change is laid out and
// repainted as usual.
class TrafficTable : public QTableView {
    Q_OBJECT
public:
    explicit TrafficTable(QWidget* parent = nullptr);

    void doItemsLayout() override;
    void reset() override;

protected:
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;

private:
    // What changed since the last layout: rows gone at the front, the first row new at the
    // end (-1: none), or something else that needs the whole table painted.
    struct Change {
        int goneAtFront = 0;
        int firstNew = -1;
        bool other = false;
    };
    Change change_;
};

}  // namespace zarvo
