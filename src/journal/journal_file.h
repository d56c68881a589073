// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>

#include "journal/journal_entry.h"

namespace zarvo {

// The CSV file of one run's journal. Every entry is written and flushed as it comes, so that
// an end of the program at any moment loses no entry written before.
class JournalFile {
public:
    // Opens `path` for appending; a new or empty file gets the header first. False with
    // `error` set (the name and the system's reason) when it cannot.
    bool open(const QString& path, QString& error);
    bool isOpen() const { return file_.isOpen(); }
    QString path() const { return file_.fileName(); }
    // False with `error` set when the line could not be written out.
    bool write(const JournalEntry& entry, QString& error);

private:
    bool writeText(const QString& text, QString& error);

    QFile file_;
};

// Where the journals of the runs are kept: $XDG_DATA_HOME/zarvo/journal (the user's data
// folder).
QString journalFolder();
// The file of a run that started at `start`: "zarvo-2025-03-14_09-26-53.csv" in `folder`; a
// name already taken gets "-2", "-3", ... before ".csv".
QString journalPathFor(const QString& folder, const QDateTime& start);

// Journals kept at most, and their greatest age.
constexpr int MAX_JOURNALS = 100;
constexpr int MAX_JOURNAL_DAYS = 90;

// Removes from `folder` the run journals (the files named as journalPathFor names them)
// modified before `now` less MAX_JOURNAL_DAYS, then the oldest beyond MAX_JOURNALS. Other
// files are left alone. Returns the names removed.
QStringList pruneJournals(const QString& folder, const QDateTime& now);

}  // namespace zarvo
