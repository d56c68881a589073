#pragma once

#include <QString>

namespace zarvo::dat {

// Prints `html` to a PDF of A4 pages through Qt's own rich text and PDF writer. The file
// replaces `path` only once it is complete. Needs a QGuiApplication (the offscreen platform
// will do). Returns the reason on failure, an empty string on success.
QString writePdf(const QString& html, const QString& title, const QString& path);

}  // namespace zarvo::dat
