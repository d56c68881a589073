// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include "journal/journal.h"

namespace zarvo {

// The journal's entries as table rows, read from the journal's own store: the model keeps no
// copy and learns of new entries only when told (sync()), so a hidden window costs nothing.
class JournalModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Time, Module, Field, Old, New, Kind, Text, COLUMN_COUNT };
    // The entry's module (int) and kind (int) for the filter.
    static constexpr int ModuleRole = Qt::UserRole;
    static constexpr int KindRole = Qt::UserRole + 1;

    explicit JournalModel(const Journal& journal, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Takes in the entries added since the last sync: the rows of the entries the store dropped
    // meanwhile go from the front and the new ones are appended (the whole table anew when
    // none of the rows is left).
    void sync();
    JournalEntry entry(int row) const { return journal_.entry(static_cast<std::size_t>(row)); }

private:
    const Journal& journal_;
    int rows_ = 0;       // rows shown
    qint64 synced_ = 0;  // journal.addedCount() at the last sync
};

// The rows of one module and one kind (or all), holding a search text (case ignored).
class JournalFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    static constexpr int ALL = -100;

    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setModule(int module);
    void setKind(int kind);
    void setSearch(const QString& text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    int module_ = ALL;
    int kind_ = ALL;
    QString search_;
};

}  // namespace zarvo
