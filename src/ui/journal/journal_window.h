// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QWidget>

#include "ui/journal/journal_model.h"
#include "ui/monitor/refresh_throttle.h"

namespace zarvo {

class Dialogs;

// "Журнал": a window of its own with this run's entries, the newest at the bottom and
// followed while the last row is in sight; filters by module and by kind, a search field,
// copy and "Сохранить…" (the rows shown, as CSV or as CSV for Excel). Closes with Esc. While
// hidden it does no table work: the entries wait in the journal's store and come in when it is
// shown. Shown, the entries come into the table in batches, at most once per FLUSH_MS and in
// the wake-up of the exchange that made them (RefreshThrottle): a busy controller brings dozens
// a poll, and each batch costs one layout and one paint of the rows in sight, whose texts alone
// are made.
class JournalWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int FLUSH_MS = 1000;

    JournalWindow(const Journal& journal, Dialogs& dialogs, QWidget* parent = nullptr);

    // A new entry is in the store: taken in within FLUSH_MS when shown, else at the showing.
    void entryAdded();
    // For tests: the clock the batches are timed by, and whether entries wait for the late
    // batch.
    void setClock(RefreshThrottle::Clock clock) { flushes_.setClock(std::move(clock)); }
    bool isFlushPending() const { return flushes_.isPending(); }
    // Takes the entries waiting into the table.
    void flush();

    void setModuleFilter(int module);  // JournalFilter::ALL for every module
    void setKindFilter(int kind);      // JournalFilter::ALL for every kind
    void setSearch(const QString& text);

    // The two files "Сохранить…" offers: the journal's own CSV, and "CSV для Excel".
    enum class CsvFormat { Plain, Excel };
    static constexpr const char* PLAIN_FILTER = "CSV (*.csv)";
    static constexpr const char* EXCEL_FILTER = "CSV для Excel (*.csv)";

    // The rows shown as CSV lines, the header first; only the selected ones for `selectedOnly`.
    QStringList shownCsv(bool selectedOnly, QChar separator = u',') const;
    void copySelection();
    bool saveTo(const QString& path, QString& error, CsvFormat format = CsvFormat::Plain) const;

    const JournalModel& model() const { return model_; }
    const JournalFilter& filter() const { return shown_; }
    QTableView& table() { return table_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void save();

    const Journal& journal_;
    Dialogs& dialogs_;
    JournalModel model_;
    JournalFilter shown_;
    QTableView table_;
    QComboBox* module_;
    QComboBox* kind_;
    QLineEdit* search_;
    RefreshThrottle flushes_{FLUSH_MS, [this] { flush(); }};
    bool changeQueued_ = false;  // entryAdded() has asked for the batch after this event
};

}  // namespace zarvo
