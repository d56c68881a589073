// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <deque>
#include <vector>

#include "link/exchange_record.h"

namespace zarvo {

// The last CAPACITY exchanges as a table: time, request, reply, verdict. New records come in
// batches; beyond CAPACITY the oldest rows go. Rows of failed exchanges have a background.
// Each row's texts are made once, when it comes in: the view asks for them at every paint.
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
    const ExchangeRecord& record(int row) const {
        return rows_[static_cast<std::size_t>(row)].record;
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    struct Row {
        explicit Row(const ExchangeRecord& record);
        ExchangeRecord record;
        std::array<QString, COLUMN_COUNT> cells;
    };
    std::deque<Row> rows_;
};

}  // namespace zarvo
