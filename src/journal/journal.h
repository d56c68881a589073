// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <deque>
#include <memory>

#include "journal/journal_entry.h"
#include "journal/journal_file.h"

namespace zarvo {

// The journal of one run: the entries in order, kept (the last STORE_CAPACITY of them) for
// the window, and written to the run's file when one was opened. A file that fails is given
// up: told once by fileFailed(), the entries go on being kept.
class Journal : public QObject {
    Q_OBJECT
public:
    static constexpr std::size_t STORE_CAPACITY = 100000;

    explicit Journal(QObject* parent = nullptr);
    ~Journal() override;

    // Writes every entry from now on to `path` as well; false with `error` set when it cannot.
    bool openFile(const QString& path, QString& error);
    // The file written, empty for none (never opened, or given up).
    QString filePath() const;

    void add(const JournalEntry& entry);

    const std::deque<JournalEntry>& entries() const { return entries_; }
    // Entries added in this run, those dropped from the store included.
    qint64 addedCount() const { return added_; }

signals:
    // After the entry is kept and written.
    void entryAdded(const JournalEntry& entry);
    // The file could not be written: `error` names it and the system's reason.
    void fileFailed(const QString& error);

private:
    std::deque<JournalEntry> entries_;
    std::unique_ptr<JournalFile> file_;
    qint64 added_ = 0;
};

}  // namespace zarvo
