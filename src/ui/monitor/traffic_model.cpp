// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/monitor/traffic_model.h"

#include <QBrush>
#include <QColor>
#include <algorithm>
#include <utility>

#include "link/exchange_line.h"

namespace zarvo {

namespace {

// A cell shows this many bytes of the reply and its length; the full reply is in its tool tip,
// the copy and the saved text. A row of 237 bytes in hex would cost most of the table's paint.
constexpr int SHOWN_REPLY_BYTES = 16;

// A reply of 20 bytes gives its first 16 in hex and then "… (20 байт)"; one of exactly 16 is given
// whole, without a length.
QString replyCell(const QByteArray& reply) {
    if (reply.size() <= SHOWN_REPLY_BYTES) return hexBytes(reply);
    return QStringLiteral("%1 … (%2 байт)")
        .arg(hexBytes(reply.left(SHOWN_REPLY_BYTES)))
        .arg(reply.size());
}

// Nothing usable came back: red; the controller refused: yellow.
const QColor FAILED_BACKGROUND(255, 205, 205);
const QColor REFUSED_BACKGROUND(255, 240, 190);

}  // namespace

// The cells stand in the order of the Column enum, since data() and cellText() index them by
// column: the two have to change together.
TrafficModel::Row::Row(const ExchangeRecord& r, QString time)
    : record(r),
      cells{std::move(time), hexBytes(r.request), replyCell(r.reply), verdictText(r.verdict)} {}

TrafficModel::TrafficModel(QObject* parent) : QAbstractTableModel(parent) {}

// Rows go before rows come in, so the table never holds more than CAPACITY. With 9990 rows and 30
// records, overflow is 20: rows 0 to 19 go, and the new ones take rows 9970 + 0 + 0 onwards, that
// is 9970 to 9999.
void TrafficModel::append(const std::vector<ExchangeRecord>& records) {
    if (records.empty()) return;
    // Of a batch larger than the table only the newest CAPACITY records are taken. This also keeps
    // overflow within rows_.size(), so the erase below cannot run past the end.
    const int incoming = static_cast<int>(std::min<std::size_t>(records.size(), CAPACITY));
    const int overflow = static_cast<int>(rows_.size()) + incoming - CAPACITY;
    if (overflow > 0) {
        beginRemoveRows(QModelIndex(), 0, overflow - 1);
        rows_.erase(rows_.begin(), rows_.begin() + overflow);
        // Raised before endRemoveRows(), so that whoever is told of the removal already finds
        // firstNumber() in step with the rows.
        gone_ += overflow;
        endRemoveRows();
    }
    const int first = static_cast<int>(rows_.size());
    beginInsertRows(QModelIndex(), first, first + incoming - 1);
    for (auto r = records.end() - incoming; r != records.end(); ++r)
        rows_.emplace_back(*r, times_.timeOfDay(r->msecsSinceEpoch));
    endInsertRows();
}

// Numbers start again from 0, so a number remembered from before would name a different row.
// TrafficMonitor::clear() therefore resets the view right after this.
void TrafficModel::clear() {
    beginResetModel();
    rows_.clear();
    gone_ = 0;
    endResetModel();
}

bool TrafficModel::isFailed(int row) const {
    return isFailure(record(row).verdict.kind);
}

QBrush TrafficModel::background(int row) const {
    const VerdictKind kind = record(row).verdict.kind;
    if (!isFailure(kind)) return Qt::NoBrush;
    return QBrush(groupOf(kind) == VerdictGroup::Exception ? REFUSED_BACKGROUND
                                                           : FAILED_BACKGROUND);
}

// A valid parent is a cell, and the cells of a table have no children.
int TrafficModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TrafficModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : COLUMN_COUNT;
}

QVariant TrafficModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    const ExchangeRecord& r = row.record;
    switch (role) {
        case Qt::DisplayRole:
            return row.cells[static_cast<std::size_t>(index.column())];
        // Only a reply cut by replyCell() has a tool tip; for other cells the empty value tells
        // the view to show none.
        case Qt::ToolTipRole:
            return index.column() == ReplyColumn && r.reply.size() > SHOWN_REPLY_BYTES
                       ? hexBytes(r.reply)
                       : QVariant();
        case Qt::BackgroundRole: {
            const QBrush brush = background(index.row());
            // An invalid value, not an empty brush, stands for "no background":
            // TrafficDelegate::paint() tests isValid() before it fills.
            return brush.style() == Qt::NoBrush ? QVariant() : QVariant(brush);
        }
    }
    return {};
}

QVariant TrafficModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case TimeColumn:
            return QStringLiteral("Время");
        case RequestColumn:
            return QStringLiteral("Запрос");
        case ReplyColumn:
            return QStringLiteral("Ответ");
        case VerdictColumn:
            return QStringLiteral("Итог");
    }
    return {};
}

}  // namespace zarvo
