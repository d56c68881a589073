// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "journal/journal_entry.h"
#include "platform/system_file.h"

namespace zarvo {

// The CSV file of one run's journal. Every entry is written out as it comes, so that an end of
// the program at any moment loses no entry written before, and every line is in the file whole
// or not at all: a write that the file system cuts short (a full disk, a size limit) is cut
// back to the end of the last whole line.
//
// Only a regular file is ever written: the open neither waits (a named pipe would hold it for
// a reader) nor takes a device, a pipe or a socket.
class JournalFile {
public:
    JournalFile() = default;
    ~JournalFile();
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;

    // Opens `path` for appending, making its folder when missing; a new or empty file gets the
    // header first (see headerDue()). A journal whose last line is torn (its writer ended in the
    // middle of it) is mended first: the torn line is cut off, and mendedBytes() tells how much of
    // it there was. A file that is not a journal is left alone. False with `error` set (the name
    // and the reason in Russian) when it cannot.
    bool open(const QString& path, QString& error);
    // Makes a new journal in `folder` for a run that started at `start`, under the first name
    // journalPathFor would give that is free: exclusively, so a name that is taken (a symlink
    // planted there included, dangling or not) is never opened nor followed.
    bool create(const QString& folder, const QDateTime& start, QString& error);

    bool isOpen() const { return file_.isOpen(); }
    // Open, but the header could not be written yet (a full disk): it goes before the next
    // line. reason() says why.
    bool headerDue() const { return headerDue_; }
    // Writes what is due before the next line; false with `error` set while the file takes
    // nothing.
    bool catchUp(QString& error);
    QString path() const { return path_; }
    // The bytes of a torn last line cut off by open(); 0 when the file ended whole.
    qint64 mendedBytes() const { return mended_; }
    // Appends the entry's line. False with `error` set when the line is not in the file: the
    // file then ends as before the call, and a later write may succeed (space freed).
    bool write(const JournalEntry& entry, QString& error);
    // The system's reason for the last failed write, in Russian, without the name.
    QString reason() const { return reason_; }

private:
    bool writeLine(const QByteArray& line, QString& error);
    bool mend(QString& error);
    void close();
    QString failure(int code);

    SystemFile file_;
    QString path_;
    qint64 mended_ = 0;
    QString reason_;
    // The end of the last whole line, when a cut-short line could not be cut off yet.
    qint64 tornAt_ = -1;
    bool headerDue_ = false;
};

// Where the journals of the runs are kept: $XDG_DATA_HOME/zarvo/journal (the user's data
// folder).
QString journalFolder();
// The file of a run that started at `start`: "zarvo-2025-03-14_09-26-53.csv" in `folder`; a
// name already taken (by a file, a folder or a symlink) gets "-2", "-3", ... before ".csv".
QString journalPathFor(const QString& folder, const QDateTime& start);

// Why `path` cannot be a journal file, in Russian (the name, then the reason), when it is
// something other than a regular file (a folder, a named pipe, a device, a socket); empty when
// it is a regular file or does not exist yet. Looked up without opening anything.
QString notAJournalFile(const QString& path);

// Journals kept at most, and their greatest age.
constexpr int MAX_JOURNALS = 100;
constexpr int MAX_JOURNAL_DAYS = 90;

// Removes from `folder` the run journals (the files named as journalPathFor names them)
// modified before `now` less MAX_JOURNAL_DAYS, then the oldest beyond MAX_JOURNALS. Other
// files are left alone. Returns the names removed.
QStringList pruneJournals(const QString& folder, const QDateTime& now);

}  // namespace zarvo
