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
//
// A cell is text, never a formula: a spreadsheet runs a cell that begins with "=", "+", "-",
// "@", a tab or a carriage return, so such a cell is written with an apostrophe before it
// ("'=1+1.dat"). A plain number ("-5", "+3.5") runs nothing and stays as it is. A cell that
// begins with an apostrophe of its own gets one more, so that the reader can take exactly one
// apostrophe off every cell that begins with one and have the text back.

// The header's column names, in order: time, module, field, old, new, kind, text.
QStringList journalColumns();
// A field as its cell holds it (the apostrophe before a formula), and back.
QString inertCell(const QString& field);
QString cellText(const QString& cell);
// One line of fields, each made inert, with its line end.
QString csvLine(const QStringList& fields);
// The same with another separator: ';' for a spreadsheet set to Russian, which splits columns
// at semicolons (a field holding one is quoted).
QString csvLine(const QStringList& fields, QChar separator);

// "CSV для Excel": semicolons, and the byte-order mark before the text, by which the
// spreadsheet knows the file is UTF-8.
constexpr QChar EXCEL_SEPARATOR = u';';
constexpr const char* UTF8_BOM = "\xEF\xBB\xBF";
QString csvLine(const JournalEntry& entry);
QString csvLine(const JournalEntry& entry, QChar separator);

// The records of a CSV text, quoted fields and line breaks inside them included, each field
// as cellText gives it. A last line without its line end is a record too.
std::vector<QStringList> parseCsv(const QString& text);

struct JournalRead {
    std::vector<JournalEntry> entries;
    QString error;         // empty when the text is a journal
    QStringList warnings;  // the lines read past, one sentence each
};
// The entries of a journal's CSV text: its header must name the journal's columns. A line
// that is no entry (damaged, or cut by a writer that ended in the middle of it) is read past
// and named in `warnings`; the entries around it are kept.
JournalRead parseJournal(const QString& text);

}  // namespace zarvo
