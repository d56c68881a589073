// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/journal/journal_model.h"

#include "journal/journal_csv.h"

namespace zarvo {

// Only a reference is kept, so the journal must outlive the model. The table starts empty, even
// over a filled store, until the first sync().
JournalModel::JournalModel(const Journal& journal, QObject* parent)
    : QAbstractTableModel(parent), journal_(journal) {}

// A valid parent is a cell, and cells have no children. The count comes from rows_, not from the
// store, so views see no change of size before sync() announces it.
int JournalModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int JournalModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : COLUMN_COUNT;
}

QVariant JournalModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_) return {};
    // A paint asks for several roles per cell; the entry is made for those it has.
    if (role != ModuleRole && role != KindRole && role != Qt::DisplayRole &&
        role != Qt::ToolTipRole)
        return {};
    const JournalEntry e = entry(index.row());
    if (role == ModuleRole) return e.module;
    if (role == KindRole) return static_cast<int>(e.kind);
    switch (index.column()) {
        case Time:
            return entryTimeText(e.time);
        case Module:
            return moduleWord(e.module);
        case Field:
            return e.field;
        case Old:
            return e.oldValue;
        case New:
            return e.newValue;
        case Kind:
            return kindWord(e.kind);
        case Text:
            return e.text;
    }
    return {};
}

// Titles are taken by position, so journalColumns() must follow the order of the Column enum.
QVariant JournalModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    const QStringList columns = journalColumns();
    return section < columns.size() ? columns[section] : QVariant();
}

void JournalModel::sync() {
    const qint64 added = journal_.addedCount();
    // The running count is compared, not the size: a full store keeps its size while entries come
    // and go.
    if (added == synced_) return;
    const int stored = static_cast<int>(journal_.size());
    const qint64 fresh = added - synced_;
    synced_ = added;
    // The store drops its oldest entries as new ones come: those rows go from the front.
    const qint64 gone = rows_ + fresh - stored;
    // With 100 rows shown and 100 stored, 5 fresh entries give gone = 100 + 5 - 100 = 5: rows 0 to
    // 4 go and rows 95 to 99 are inserted. With 250 fresh, gone = 250 and the table is reset.
    if (gone >= rows_ && rows_ > 0) {  // none of the rows shown is left
        beginResetModel();
        rows_ = stored;
        endResetModel();
        return;
    }
    if (gone > 0 && rows_ > 0) {
        beginRemoveRows(QModelIndex(), 0, static_cast<int>(gone) - 1);
        // rows_ has to change between the begin and end calls, which is where Qt's views expect
        // it.
        rows_ -= static_cast<int>(gone);
        endRemoveRows();
    }
    beginInsertRows(QModelIndex(), rows_, stored - 1);
    rows_ = stored;
    endInsertRows();
}

void JournalFilter::setModule(int module) {
    module_ = module;
    invalidateFilter();
}

void JournalFilter::setKind(int kind) {
    kind_ = kind;
    invalidateFilter();
}

void JournalFilter::setSearch(const QString& text) {
    search_ = text;
    invalidateFilter();
}

// All three conditions must hold. The numeric ones come first because the search may make the text
// of all seven columns for a row.
bool JournalFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    const QAbstractItemModel* source = sourceModel();
    const QModelIndex first = source->index(sourceRow, 0, sourceParent);
    if (module_ != ALL && source->data(first, JournalModel::ModuleRole).toInt() != module_)
        return false;
    if (kind_ != ALL && source->data(first, JournalModel::KindRole).toInt() != kind_) return false;
    if (search_.isEmpty()) return true;
    // One column containing the text is enough; a match cannot span two columns.
    for (int c = 0; c < JournalModel::COLUMN_COUNT; ++c) {
        if (source->data(source->index(sourceRow, c, sourceParent), Qt::DisplayRole)
                .toString()
                .contains(search_, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

}  // namespace zarvo
