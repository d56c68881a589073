// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/test_record.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <algorithm>

namespace zarvo {

namespace {

// Names, finds, reads and writes the files that hold test records, one JSON object to a line.
// testRecordPathFor() gives a free name for a new record and TestRecordFile appends to it through
// LineFile. latestRecordOf() goes the other way: it picks files by the same name form, reads them
// newest first and returns the first whose header names the wanted controller.
const char* const NAME_PREFIX = "zarvo-test-";
const char* const NAME_TIME = "yyyy-MM-dd_HH-mm-ss";

}  // namespace

QString testRecordPathFor(const QString& folder, const QDateTime& start) {
    const QString stem =
        QString::fromLatin1(NAME_PREFIX) + start.toString(QString::fromLatin1(NAME_TIME));
    const QDir dir(folder);
    // The name is free only at the moment of this check; opening it with `exclusive` is what
    // catches a name taken in between.
    QString path = dir.filePath(stem + QStringLiteral(".jsonl"));
    // A dangling symlink takes its name too.
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = dir.filePath(stem + QStringLiteral("-%1.jsonl").arg(n));
    return path;
}

bool readTestRecord(const QString& path, std::vector<QJsonObject>& lines, QString& error) {
    lines.clear();
    std::vector<QByteArray> raw;
    if (!readWholeLines(path, raw, error)) return false;
    for (const QByteArray& line : raw) {
        // A line that does not parse gives a null document, which is no object, so it drops out
        // without failing the whole read.
        const QJsonDocument document = QJsonDocument::fromJson(line);
        if (document.isObject()) lines.push_back(document.object());
    }
    return true;
}

bool recordIsOf(const std::vector<QJsonObject>& lines, const QString& port, int address) {
    if (lines.empty()) return false;
    // Only the first line is looked at, so the header must lead the record.
    const QJsonObject& header = lines.front();
    return header.value(QStringLiteral("type")).toString() == QLatin1String("header") &&
           header.value(QStringLiteral("port")).toString() == port &&
           header.value(QStringLiteral("address")).toInt() == address;
}

QString latestRecordOf(const QString& folder, const QString& port, int address) {
    // Must follow NAME_PREFIX, NAME_TIME and the "-2" suffix of testRecordPathFor(), or new
    // records would not be found.
    static const QRegularExpression testName(
        QStringLiteral("^zarvo-test-\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d(-\\d+)?\\.jsonl$"));
    QFileInfoList records;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files)) {
        if (testName.match(info.fileName()).hasMatch()) records << info;
    }
    // Newest first: the one written last.
    std::sort(records.begin(), records.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.lastModified() > b.lastModified();
    });
    for (const QFileInfo& info : records) {
        std::vector<QJsonObject> lines;
        QString error;
        // A record that cannot be read is passed over and its error dropped, so an older one can
        // still be found.
        if (readTestRecord(info.absoluteFilePath(), lines, error) &&
            recordIsOf(lines, port, address))
            return info.absoluteFilePath();
    }
    return {};
}

bool TestRecordFile::write(const QJsonObject& line, QString& error) {
    // Compact JSON escapes a newline inside a string, so one object is one line of the file.
    return file_.append(QJsonDocument(line).toJson(QJsonDocument::Compact), error);
}

}  // namespace zarvo
