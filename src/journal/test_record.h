// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <vector>

#include "journal/line_file.h"

namespace zarvo {

// The file of a test started at `start`: "zarvo-test-2025-03-14_10-12-05.jsonl" in `folder`
// (the journals' folder); a name already taken (a symlink included) gets "-2", "-3", ... before
// ".jsonl".
QString testRecordPathFor(const QString& folder, const QDateTime& start);

// The lines of a test record as JSON objects, in order; a torn last line and a line that is no
// JSON object are left out. False with `error` set when the file cannot be read.
bool readTestRecord(const QString& path, std::vector<QJsonObject>& lines, QString& error);

// Whether the record's header names the controller at `port` and `address`.
bool recordIsOf(const std::vector<QJsonObject>& lines, const QString& port, int address);

// The newest test record in `folder` of the controller at `port` and `address`; empty for none.
QString latestRecordOf(const QString& folder, const QString& port, int address);

// A test record being written: each line appended whole and synced as it comes.
class TestRecordFile {
public:
    bool open(const QString& path, QString& error, bool exclusive = false) {
        return file_.open(path, error, exclusive);
    }
    bool isOpen() const { return file_.isOpen(); }
    QString path() const { return file_.path(); }
    bool write(const QJsonObject& line, QString& error);

private:
    LineFile file_;
};

}  // namespace zarvo
