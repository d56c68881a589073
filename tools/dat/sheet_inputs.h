// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "dat/dat_sheet.h"

namespace zarvo::dat {

// The sheet's command line, as given.
struct SheetArgs {
    QString found;
    QString left;
    QString journal;  // empty: none
    QString test;     // empty: none
    QString issued;   // "dd.MM.yyyy" or "yyyy-MM-dd"; empty: none
    QString from;     // appendix span: a date and time, or a time on the test's first day
    QString to;
    bool appendix = false;
};

struct SheetRead {
    SheetInput input;
    QString error;  // empty when every file was read
};

// Reads the files the protocol is made of, each with its SHA-256, and the options' dates.
SheetRead readSheetInputs(const SheetArgs& args);

// A moment given on the command line: "14.03.2025 10:15[:30]", "2025-03-14T10:15[:30]", or a
// time alone ("10:15"), taken on `day`. Invalid when the text is none of these.
QDateTime momentOf(const QString& text, const QDate& day);

}  // namespace zarvo::dat
