#pragma once

#include <QCheckBox>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <deque>

#include "link/exchange_record.h"
#include "ui/traffic_model.h"
#include "ui/traffic_table.h"

namespace zarvo {

class Dialogs;

// "Монитор обмена": a window of its own, beside the main window, with one row per exchange.
// Records are gathered and put into the table at most every FLUSH_MS, so that a fast line
// costs one model update per batch; while paused they wait (at most CAPACITY of them) and come
// in on resume. While the last row is in sight, the table follows the new ones. "Только
// ошибки" shows the failed exchanges only; copy and save give the rows shown (copy: the
// selected ones) as lines of the trace file.
class TrafficMonitor : public QWidget {
    Q_OBJECT
public:
    static constexpr int FLUSH_MS = 150;

    TrafficMonitor(Dialogs& dialogs, QWidget* parent = nullptr);

    void add(const ExchangeRecord& record);
    // Puts the records gathered so far into the table (the flush timer's work).
    void flush();
    void setPaused(bool paused);
    void setOnlyErrors(bool onlyErrors);
    void clear();

    // The rows shown, as lines; the selected ones for `selectedOnly`.
    QStringList shownLines(bool selectedOnly) const;
    void copySelection();
    // Writes the rows shown to `path`; false with `error` set when it cannot.
    bool saveTo(const QString& path, QString& error) const;

    const TrafficModel& model() const { return model_; }
    QTableView& table() { return table_; }
    int pendingCount() const { return static_cast<int>(pending_.size()); }

protected:
    // Opens at the newest rows, which then keep coming in at the bottom.
    void showEvent(QShowEvent* event) override;

private:
    void save();

    Dialogs& dialogs_;
    TrafficModel model_;
    QSortFilterProxyModel shown_;
    TrafficTable table_;
    QPushButton* pause_;
    QCheckBox* onlyErrors_;
    std::deque<ExchangeRecord> pending_;
    QTimer flushTimer_;
    bool paused_ = false;
};

}  // namespace zarvo
