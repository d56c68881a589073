// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dat/dat_sheet.h"

namespace zarvo::dat {

// The protocol's sections, each appended to the document in its place.

// Page 1: the title block (the tool, the test's dates, the source files with their hashes),
// the summary with its conclusion, and the signatures.
void appendTitleBlock(Document& doc, const SheetInput& in);
void appendSummary(Document& doc, const SheetInput& in);
void appendSignatures(Document& doc, const SheetInput& in);

// The settings left in the controller, in the window's words, module by module.
void appendSettingsLeft(Document& doc, const SheetInput& in);
// The settings found → left, and the commands given, by their buttons' captions.
void appendChanges(Document& doc, const SheetInput& in);
// Each module's test points: expected, seen and when, the delay measured, the result.
void appendTestMatrix(Document& doc, const SheetInput& in);
// Every point ever judged «не годен», with each of its judgements in turn.
void appendDeficiencies(Document& doc, const SheetInput& in);
// What the engineer left: outputs switched by hand still on, the commands given.
void appendEndState(Document& doc, const SheetInput& in);
// The journal's entries between --from and --to.
void appendJournal(Document& doc, const SheetInput& in);

// Helpers the sections share.
// An option's or a record's words as the protocol shows them, a dash when there are none.
QString orDash(const QString& text);
// A test record's or a journal's time: "10:12:05", with the day when the test spans several.
QString momentWords(const QDateTime& at, bool withDay);
bool spansDays(const SheetInput& in);
// "5,4 с", a number with the decimal comma.
QString secondsWords(double seconds);

}  // namespace zarvo::dat
