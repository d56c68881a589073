#pragma once

#include <QCheckBox>
#include <QElapsedTimer>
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
// Records are gathered (the last CAPACITY of them) and put into the table at most every
// FLUSH_MS, so that a fast line costs one model update per batch; the first record after a
// quiet FLUSH_MS goes in at once, in the same wake-up as its exchange. While the monitor is
// hidden or paused the records only wait: no row is formatted, laid out or painted until it is
// shown or resumed. While the last row is in sight, the table follows the new ones. "Только
// ошибки" shows the failed exchanges only; copy and save give the rows shown (copy: the
// selected ones) as lines of the trace file.
class TrafficMonitor : public QWidget {
    Q_OBJECT
public:
    static constexpr int FLUSH_MS = 150;

    TrafficMonitor(Dialogs& dialogs, QWidget* parent = nullptr);

    void add(const ExchangeRecord& record);
    // Puts the records gathered so far into the table now, shown or not (the flush timer's
    // work while the monitor is shown).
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
    void hideEvent(QHideEvent* event) override;

private:
    void save();
    // Starts the flush timer for the next batch, if the records are to be shown.
    void scheduleFlush();

    Dialogs& dialogs_;
    TrafficModel model_;
    QSortFilterProxyModel shown_;
    TrafficTable table_;
    QPushButton* pause_;
    QCheckBox* onlyErrors_;
    std::deque<ExchangeRecord> pending_;
    QTimer flushTimer_;
    QElapsedTimer sinceFlush_;  // invalid until the first flush
    bool paused_ = false;
};

}  // namespace zarvo
