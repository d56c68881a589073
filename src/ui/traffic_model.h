#pragma once

#include <QAbstractTableModel>
#include <deque>
#include <vector>

#include "link/exchange_record.h"

namespace zarvo {

// The last CAPACITY exchanges as a table: time, request, reply, verdict. New records come in
// batches; beyond CAPACITY the oldest rows go. Rows of failed exchanges have a background.
class TrafficModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int CAPACITY = 10000;
    enum Column { TimeColumn, RequestColumn, ReplyColumn, VerdictColumn, COLUMN_COUNT };
    // Qt::UserRole: true for a failed exchange.
    static constexpr int FailureRole = Qt::UserRole;

    explicit TrafficModel(QObject* parent = nullptr);

    void append(const std::vector<ExchangeRecord>& records);
    void clear();
    const ExchangeRecord& record(int row) const { return rows_[static_cast<std::size_t>(row)]; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::deque<ExchangeRecord> rows_;
};

}  // namespace zarvo
