// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace zarvo {

// Writes `bytes` as the whole of the file `path`: into a new file that takes the old one's
// place only once everything is written, so a write that fails (a full disk, a folder the
// user may not write) leaves the old file as it was. False with the reason in `error`.
bool writeWholeFile(const QString& path, const QByteArray& bytes, QString& error);

}  // namespace zarvo
