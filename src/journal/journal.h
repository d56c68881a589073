// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QObject>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "journal/journal_entry.h"
#include "journal/journal_file.h"

namespace zarvo {

// The journal of one run: the entries in order, kept (the last STORE_CAPACITY of them) for
// the window, and written to the run's file when one was opened.
//
// A file that cannot take an entry (a full disk) is not given up: told once by fileFailed(),
// the entries from then on wait in memory (the last STORE_CAPACITY of them), and each
// retryFile() tries to write them again. Once they are all in the file an entry notes the gap
// (from when, why, how many entries came late or were lost) and fileResumed() tells it. The
// journal has no timer of its own: the program calls retryFile() every FILE_RETRY_MS while
// fileWaiting().
//
// The store is compact: an entry is kept as its time and the numbers of its texts in a table
// of the texts in use, each text once however many entries hold it. A busy controller repeats
// the same few captions, values and sentences, so a full store takes a few megabytes.
class Journal : public QObject {
    Q_OBJECT
public:
    static constexpr std::size_t STORE_CAPACITY = 100000;
    static constexpr int FILE_RETRY_MS = 5000;

    // Keeps the last `capacity` entries.
    explicit Journal(QObject* parent = nullptr, std::size_t capacity = STORE_CAPACITY);
    ~Journal() override;

    // Writes every entry from now on to `path` as well, appending; false with `error` set when
    // it cannot be opened. A torn last line, mended by the open, is noted as an entry; a file
    // opened on a full disk waits (fileFailed()) as one that fails later.
    bool openFile(const QString& path, QString& error);
    // The same into a new file of `folder`, named by `start` (see JournalFile::create).
    bool createFile(const QString& folder, const QDateTime& start, QString& error);
    // The file written, empty for none.
    QString filePath() const;
    // The file failed and entries wait for it.
    bool fileWaiting() const { return failing_; }
    // Why the file failed, while it waits.
    QString fileFailure() const { return failure_; }
    // Writes the waiting entries that the file takes now; when all are in, notes the gap at
    // `now` and tells fileResumed(). Does nothing while no entry waits.
    void retryFile(const QDateTime& now);

    void add(const JournalEntry& entry);

    // The entries kept, the oldest first.
    std::size_t size() const { return kept_.size(); }
    JournalEntry entry(std::size_t i) const;
    std::vector<JournalEntry> entries() const;
    // Entries added in this run, those dropped from the store included.
    qint64 addedCount() const { return added_; }
    // The different texts the entries kept hold.
    std::size_t textCount() const { return texts_.count(); }

signals:
    // After the entry is kept and written.
    void entryAdded(const JournalEntry& entry);
    // The file could not be written: `error` names it and the system's reason. Entries wait.
    void fileFailed(const QString& error);
    // The file takes entries again; the waiting ones are in it.
    void fileResumed();

private:
    bool useFile(std::unique_ptr<JournalFile> file);
    void keep(const JournalEntry& entry);
    void startWaiting(const QDateTime& since, const QString& error);
    void wait(const JournalEntry& entry);
    JournalEntry gapEntry(const QDateTime& now) const;

    // Texts by number, each with the count of the kept entries' parts that use it; a number
    // whose count falls to zero is given to the next new text.
    class Texts {
    public:
        std::uint32_t take(const QString& text);
        void release(std::uint32_t number);
        const QString& text(std::uint32_t number) const { return texts_[number]; }
        std::size_t count() const { return numbers_.size(); }

    private:
        std::vector<QString> texts_;
        std::vector<std::uint32_t> uses_;
        std::vector<std::uint32_t> free_;
        QHash<QString, std::uint32_t> numbers_;
    };
    struct Kept {
        QDateTime time;  // local times to the millisecond fit in the object itself
        std::uint32_t field, oldValue, newValue, text;
        std::int16_t module;
        std::uint8_t kind;
    };

    std::size_t capacity_;
    Texts texts_;
    std::deque<Kept> kept_;
    std::unique_ptr<JournalFile> file_;
    qint64 added_ = 0;
    // While the file fails: the entries not in it yet, in order, why, since when, and how many
    // went through the wait or were dropped from it.
    bool failing_ = false;
    std::deque<JournalEntry> waiting_;
    QString failure_;
    QString reason_;
    QDateTime failedSince_;
    qint64 held_ = 0;
    qint64 lost_ = 0;
};

}  // namespace zarvo
