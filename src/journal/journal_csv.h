// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "journal/journal_entry.h"

namespace zarvo {

// The journal as CSV (RFC 4180): UTF-8, fields separated by commas, a field quoted when it
// holds a comma, a quote or a line break, quotes inside doubled, lines ended by CRLF. The
// first line is the header; then one line per entry.

// The header's column names, in order: time, module, field, old, new, kind, text.
QStringList journalColumns();
// One line of fields, with its line end.
QString csvLine(const QStringList& fields);
QString csvLine(const JournalEntry& entry);

// The records of a CSV text, quoted fields and line breaks inside them included. A last line
// without its line end is a record too.
std::vector<QStringList> parseCsv(const QString& text);

struct JournalRead {
    std::vector<JournalEntry> entries;
    QString error;  // empty when the text is a journal
};
// The entries of a journal's CSV text: its header must name the journal's columns.
JournalRead parseJournal(const QString& text);

}  // namespace zarvo
