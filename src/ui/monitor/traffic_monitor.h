// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCheckBox>
#include <QPushButton>
#include <QStringList>
#include <QWidget>
#include <deque>

#include "link/exchange_record.h"
#include "ui/monitor/refresh_throttle.h"
#include "ui/monitor/traffic_model.h"
#include "ui/monitor/traffic_view.h"

namespace zarvo {

class Dialogs;

// "Монитор обмена": a window of its own, beside the main window, with one row per exchange.
// Records are gathered (the last CAPACITY of them) and put into the table at most once per
// FLUSH_MS, in the wake-up of an exchange (RefreshThrottle): a batch costs a move of the rows on
// the screen, the new rows' painting and the scroll bar's, and the line brings one per interval.
// While the monitor is hidden or paused the records only wait: no row is formatted, laid out
// or painted until it is shown or resumed. While the last row is in sight, the table follows the
// new ones. "Только ошибки" shows the failed exchanges only; copy and save give the rows shown
// (copy: the selected ones) as lines of the trace file.
class TrafficMonitor : public QWidget {
    Q_OBJECT
public:
    static constexpr int FLUSH_MS = 1000;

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
    TrafficView& table() { return table_; }
    int pendingCount() const { return static_cast<int>(pending_.size()); }
    // For tests: the clock the batches are timed by.
    void setClock(RefreshThrottle::Clock clock) { flushes_.setClock(std::move(clock)); }

protected:
    // Opens at the newest rows, which then keep coming in at the bottom.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void save();

    Dialogs& dialogs_;
    TrafficModel model_;
    TrafficView table_{model_};
    QPushButton* pause_;
    QCheckBox* onlyErrors_;
    std::deque<ExchangeRecord> pending_;
    RefreshThrottle flushes_{FLUSH_MS, [this] { flush(); }};
    bool paused_ = false;
};

}  // namespace zarvo
