// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/journal_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>

#include "journal/journal_csv.h"

namespace zarvo {

namespace {

const char* const NAME_PREFIX = "zarvo-";
const char* const NAME_TIME = "yyyy-MM-dd_HH-mm-ss";

QString fileError(const QFile& file) {
    return QStringLiteral("%1: %2").arg(file.fileName(), file.errorString());
}

}  // namespace

bool JournalFile::open(const QString& path, QString& error) {
    file_.setFileName(path);
    const QFileInfo info(path);
    if (!info.absoluteDir().exists() && !QDir().mkpath(info.absolutePath())) {
        error = QStringLiteral("%1: не удалось создать папку").arg(path);
        return false;
    }
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append)) {
        error = fileError(file_);
        return false;
    }
    if (file_.size() == 0 && !writeText(csvLine(journalColumns()), error)) {
        file_.close();
        return false;
    }
    return true;
}

bool JournalFile::write(const JournalEntry& entry, QString& error) {
    if (!file_.isOpen()) return false;
    return writeText(csvLine(entry), error);
}

bool JournalFile::writeText(const QString& text, QString& error) {
    const QByteArray bytes = text.toUtf8();
    if (file_.write(bytes) == bytes.size() && file_.flush()) return true;
    error = fileError(file_);
    return false;
}

QString journalFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/zarvo/journal");
}

QString journalPathFor(const QString& folder, const QDateTime& start) {
    const QString stem =
        QString::fromLatin1(NAME_PREFIX) + start.toString(QString::fromLatin1(NAME_TIME));
    const QDir dir(folder);
    QString path = dir.filePath(stem + QStringLiteral(".csv"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(stem + QStringLiteral("-%1.csv").arg(n));
    return path;
}

QStringList pruneJournals(const QString& folder, const QDateTime& now) {
    static const QRegularExpression runName(
        QStringLiteral("^zarvo-\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d(-\\d+)?\\.csv$"));
    QFileInfoList journals;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files)) {
        if (runName.match(info.fileName()).hasMatch()) journals << info;
    }
    // Newest first.
    std::sort(journals.begin(), journals.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.lastModified() > b.lastModified();
    });
    const QDateTime oldest = now.addDays(-MAX_JOURNAL_DAYS);
    QStringList removed;
    for (int i = 0; i < journals.size(); ++i) {
        const QFileInfo& info = journals[i];
        if (i < MAX_JOURNALS && info.lastModified() >= oldest) continue;
        if (QFile::remove(info.absoluteFilePath())) removed << info.fileName();
    }
    return removed;
}

}  // namespace zarvo
