// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace zarvo::dat {

// Prints `html` to a PDF of A4 pages through Qt's own rich text and PDF writer. The file
// replaces `path` only once it is complete. Needs a QGuiApplication (the offscreen platform
// will do). Returns the reason on failure, an empty string on success.
// From the heading that holds an anchor of this name to the end, the sheet is kept on one page:
// when it would be cut by a page break, it starts on a new page.
extern const char* const KEEP_TOGETHER_ANCHOR;

QString writePdf(const QString& html, const QString& title, const QString& path);

}  // namespace zarvo::dat
