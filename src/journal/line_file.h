// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "platform/system_file.h"

namespace zarvo {

// A file that grows by whole lines, each on the disk before append() returns (written in one
// call and synced), so that an end of the program at any moment, a kill included, leaves every
// line appended before it. A last line without its newline (torn by a crash during the
// write) is cut off when the file is opened again.
class LineFile {
public:
    LineFile() = default;
    ~LineFile();
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;

    // Opens `path` for appending, making its folder where missing; `exclusive`: only a file
    // that does not exist yet. Only a regular file is opened (never a pipe, a device or a
    // folder). False with `error` set (the name and the reason) when it cannot.
    bool open(const QString& path, QString& error, bool exclusive = false);
    bool isOpen() const { return file_.isOpen(); }
    QString path() const { return path_; }
    // `line` (without its newline) and the newline, synced. False with `error` set when it
    // failed; the file then ends with its last whole line as before.
    bool append(const QByteArray& line, QString& error);
    void close();

private:
    SystemFile file_;
    QString path_;
};

// The whole lines of the file at `path`, without their newlines; a torn last line is left out.
// False with `error` set when the file exists but cannot be read; a missing file has no lines.
bool readWholeLines(const QString& path, std::vector<QByteArray>& lines, QString& error);

}  // namespace zarvo
