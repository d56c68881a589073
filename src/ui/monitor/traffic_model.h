// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTableModel>
#include <QBrush>
#include <QString>
#include <array>
#include <deque>
#include <vector>

#include "link/exchange_record.h"
#include "link/local_time_text.h"

namespace zarvo {

// The last CAPACITY exchanges as a table: time, request, reply, verdict. New records come in
// batches; beyond CAPACITY the oldest rows go. Rows of failed exchanges have a background.
// Each row's texts are made once, when it comes in: the view asks for them at every paint.
// Every row has a number that stays with it while it is kept: the rows gone at the front
// before it since the last clear, plus its row.
class TrafficModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int CAPACITY = 10000;
    enum Column { TimeColumn, RequestColumn, ReplyColumn, VerdictColumn, COLUMN_COUNT };

    explicit TrafficModel(QObject* parent = nullptr);

    void append(const std::vector<ExchangeRecord>& records);
    void clear();
    const ExchangeRecord& record(int row) const {
        return rows_[static_cast<std::size_t>(row)].record;
    }
    const QString& cellText(int row, int column) const {
        return rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)];
    }
    bool isFailed(int row) const;
    // The row's background: none (Qt::NoBrush), or the colour of its failure.
    QBrush background(int row) const;
    // The number of row 0.
    qint64 firstNumber() const { return gone_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    struct Row {
        Row(const ExchangeRecord& record, QString time);
        ExchangeRecord record;
        std::array<QString, COLUMN_COUNT> cells;
    };
    std::deque<Row> rows_;
    qint64 gone_ = 0;
    LocalTimeText times_;
};

}  // namespace zarvo
