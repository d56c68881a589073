// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/journal_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>

#include "config/system_error.h"
#include "journal/journal_csv.h"

namespace zarvo {

namespace {

const char* const NAME_PREFIX = "zarvo-";
const char* const NAME_TIME = "yyyy-MM-dd_HH-mm-ss";
// Names tried for a new journal before giving up: far more runs than start in one second.
constexpr int MAX_NAME_TRIES = 1000;

QString nameFor(const QDir& dir, const QDateTime& start, int n) {
    const QString stem =
        QString::fromLatin1(NAME_PREFIX) + start.toString(QString::fromLatin1(NAME_TIME));
    return dir.filePath(n < 2 ? stem + QStringLiteral(".csv")
                              : stem + QStringLiteral("-%1.csv").arg(n));
}

// Something, if only a dangling symlink, stands at `path`.
bool taken(const QString& path) {
    return pathTaken(QFile::encodeName(path));
}

QString notRegularReason(SystemFile::Kind kind) {
    return kind == SystemFile::Kind::Directory
               ? QStringLiteral("это каталог, а не файл")
               : QStringLiteral(
                     "это не обычный файл (канал, устройство или сокет); "
                     "журнал пишется только в обычный файл");
}

QByteArray headerLine() {
    return csvLine(journalColumns()).toUtf8();
}

// Makes `folder` when missing; `named` is what the error names.
bool makeFolder(const QString& folder, const QString& named, QString& error) {
    if (QDir(folder).exists() || QDir().mkpath(folder)) return true;
    error = QStringLiteral("%1: не удалось создать папку").arg(named);
    return false;
}

}  // namespace

JournalFile::~JournalFile() {
    close();
}

void JournalFile::close() {
    file_.close();
}

QString JournalFile::failure(int code) {
    reason_ = systemErrorText(code);
    return QStringLiteral("%1: %2").arg(path_, reason_);
}

bool JournalFile::open(const QString& path, QString& error) {
    close();
    path_ = path;
    mended_ = 0;
    tornAt_ = -1;
    headerDue_ = false;
    error = notAJournalFile(path);
    if (!error.isEmpty() || !makeFolder(QFileInfo(path).absolutePath(), path, error)) return false;
    // A named pipe put in the file's place after the look above must not hold the open; the
    // type is checked again on what was opened.
    if (!file_.openToExtend(QFile::encodeName(path))) {
        error = failure(file_.error());
        return false;
    }
    SystemFile::Status status;
    if (!file_.status(status) || status.kind != SystemFile::Kind::Regular) {
        close();
        error = QStringLiteral("%1: %2").arg(path, notRegularReason(status.kind));
        return false;
    }
    if (!mend(error)) {
        close();
        return false;
    }
    headerDue_ = status.size - mended_ == 0;
    QString full;
    catchUp(full);  // a full disk keeps the header due
    return true;
}

bool JournalFile::create(const QString& folder, const QDateTime& start, QString& error) {
    close();
    mended_ = 0;
    tornAt_ = -1;
    headerDue_ = false;
    const QDir dir(folder);
    if (!makeFolder(dir.absolutePath(), dir.absolutePath(), error)) return false;
    for (int n = 1; n <= MAX_NAME_TRIES; ++n) {
        path_ = nameFor(dir, start, n);
        // A name that exists, a symlink included, fails instead of being opened.
        if (!file_.createNew(QFile::encodeName(path_))) {
            if (file_.error() == EEXIST || file_.error() == ELOOP) continue;
            error = failure(file_.error());
            return false;
        }
        headerDue_ = true;
        QString full;
        catchUp(full);  // a full disk keeps the header due
        return true;
    }
    error = failure(EEXIST);
    return false;
}

// The file must begin with the journal's header, and ends after its last line end outside a
// quoted field; what follows is a torn line and is cut off.
bool JournalFile::mend(QString& error) {
    const QByteArray header = headerLine();
    QByteArray head(header.size(), '\0');
    const qint64 headLength = file_.readAt(head.data(), head.size(), 0);
    if (headLength < 0) {
        error = failure(file_.error());
        return false;
    }
    head.truncate(headLength);
    if (!header.startsWith(head)) {
        error = QStringLiteral(
                    "%1: это не журнал (первая строка не заголовок журнала); "
                    "файл не изменён")
                    .arg(path_);
        return false;
    }
    qint64 size = 0;
    qint64 wholeEnd = 0;
    bool inQuotes = false;
    char chunk[65536];
    for (;;) {
        const qint64 n = file_.readAt(chunk, sizeof chunk, size);
        if (n < 0) {
            error = failure(file_.error());
            return false;
        }
        if (n == 0) break;
        for (qint64 i = 0; i < n; ++i) {
            if (chunk[i] == '"')
                inQuotes = !inQuotes;
            else if (chunk[i] == '\n' && !inQuotes)
                wholeEnd = size + i + 1;
        }
        size += n;
    }
    if (wholeEnd == size) return true;
    if (!file_.truncate(wholeEnd)) {
        error = failure(file_.error());
        return false;
    }
    mended_ = size - wholeEnd;
    return true;
}

bool JournalFile::catchUp(QString& error) {
    if (!file_.isOpen()) return false;
    if (!headerDue_) return true;
    if (!writeLine(headerLine(), error)) return false;
    headerDue_ = false;
    return true;
}

bool JournalFile::write(const JournalEntry& entry, QString& error) {
    return catchUp(error) && writeLine(csvLine(entry).toUtf8(), error);
}

bool JournalFile::writeLine(const QByteArray& line, QString& error) {
    if (tornAt_ >= 0) {
        if (!file_.truncate(tornAt_)) {
            error = failure(file_.error());
            return false;
        }
        tornAt_ = -1;
    }
    qsizetype done = 0;
    // A write that takes nothing without an error counts as a full disk.
    if (file_.append(line.constData(), line.size(), done)) return true;
    error = failure(file_.error());
    // Part of the line is out: cut it off, now or before the next line. Appending leaves the
    // offset at the end of that part, so the line began `done` bytes before it.
    if (done > 0) {
        const qint64 at = file_.position();
        const qint64 lineStart = at < 0 ? -1 : at - done;
        if (lineStart >= 0 && !file_.truncate(lineStart)) tornAt_ = lineStart;
    }
    return false;
}

QString notAJournalFile(const QString& path) {
    SystemFile::Kind kind = SystemFile::Kind::Other;
    if (!pathKind(QFile::encodeName(path), kind) || kind == SystemFile::Kind::Regular)
        return QString();
    return QStringLiteral("%1: %2").arg(path, notRegularReason(kind));
}

QString journalFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/zarvo/journal");
}

QString journalPathFor(const QString& folder, const QDateTime& start) {
    const QDir dir(folder);
    int n = 1;
    while (taken(nameFor(dir, start, n))) ++n;
    return nameFor(dir, start, n);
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
