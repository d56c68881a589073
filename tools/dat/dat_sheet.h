// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "dat/dat_compare.h"
#include "journal/journal_entry.h"

namespace zarvo::dat {

// What the commissioning protocol is made of: the configuration as found and as left, the
// journal of the run (when given) and the title block's words.
struct SheetInput {
    DatFile found;
    DatFile left;
    std::optional<std::vector<JournalEntry>> journal;
    QString journalPath;
    QStringList journalSkipped;  // the journal's lines read past, one sentence each
    QString site;
    QString object;
    QString serial;
    QString engineer;
};

// Why the journal seems to come from another controller than the files (its firmware or
// its module count differs from the left file's), one line each; empty when it matches.
QStringList journalMismatches(const SheetInput& in);
// What the protocol and standard error say before it: the journal's lines read past, then the
// mismatches.
QStringList journalWarnings(const SheetInput& in);

// The protocol: the title block, the settings as left, the changes found → left, the
// functional test (the journal's state entries by module), the operator's writes and
// commands, and the signature block. Without a journal its two sections are left out.
QString sheetText(const SheetInput& in);
QString sheetHtml(const SheetInput& in);
QString sheetTitle(const SheetInput& in);

}  // namespace zarvo::dat
