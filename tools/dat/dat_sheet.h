// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "dat/dat_compare.h"
#include "dat/document.h"
#include "dat/test_record.h"
#include "journal/journal_entry.h"

namespace zarvo::dat {

// A file the protocol was made from, named in its title block with its SHA-256.
struct SourceFile {
    QString role;  // "Конфигурация до наладки"
    QString path;
    QString sha256;  // lower-case hex; empty when the file could not be read
};

// What the commissioning protocol is made of: the configuration as found and as left, the
// journal of the run and the test record (each when given) and the title block's words.
struct SheetInput {
    DatFile found;
    DatFile left;
    std::optional<std::vector<JournalEntry>> journal;
    QString journalPath;
    QStringList journalSkipped;  // the journal's lines read past, one sentence each
    std::optional<TestRecord> test;
    QString testPath;
    std::vector<SourceFile> sources;
    QString number;  // the protocol's number
    QString site;
    QString object;
    QString serial;
    QString engineer;
    QString witness;
    QDate issued;           // the date of issue, when given; never the date of the test
    bool appendix = false;  // the raw journal as an appendix
    QDateTime from;         // the appendix's span; invalid for open
    QDateTime to;
};

// Why the journal or the test record seems to come from another controller than the files
// (its firmware or its module count differs from the left file's), one line each; empty when
// they match.
QStringList journalMismatches(const SheetInput& in);
// What the protocol and standard error say before it: the journal's lines read past, then the
// mismatches.
QStringList journalWarnings(const SheetInput& in);

// The protocol as a document: page 1 the title block, the summary and the signatures; then the
// settings as left, the changes, the test matrix by module, the deficiencies with their
// retests, the state at the end and, when asked for, the journal as an appendix.
Document sheetDocument(const SheetInput& in);
QString sheetText(const SheetInput& in);
QString sheetHtml(const SheetInput& in);
QString sheetTitle(const SheetInput& in);

}  // namespace zarvo::dat
