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

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

QString notRegularReason(mode_t mode) {
    return S_ISDIR(mode) ? QStringLiteral("это каталог, а не файл")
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
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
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
    // O_NONBLOCK: a named pipe put in the file's place after the look above must not hold the
    // open; the type is checked again on what was opened.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = failure(errno);
        return false;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        error = QStringLiteral("%1: %2").arg(path, notRegularReason(status.st_mode));
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    if (!mend(error)) {
        close();
        return false;
    }
    headerDue_ = status.st_size - mended_ == 0;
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
        // O_EXCL: a name that exists, a symlink included, fails instead of being opened.
        const int fd = ::open(
            QFile::encodeName(path_).constData(),
            O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd < 0 && (errno == EEXIST || errno == ELOOP)) continue;
        if (fd < 0) {
            error = failure(errno);
            return false;
        }
        fd_ = fd;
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
    const ssize_t headLength = ::pread(fd_, head.data(), head.size(), 0);
    if (headLength < 0) {
        error = failure(errno);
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
        const ssize_t n = ::pread(fd_, chunk, sizeof chunk, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = failure(errno);
            return false;
        }
        if (n == 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            if (chunk[i] == '"')
                inQuotes = !inQuotes;
            else if (chunk[i] == '\n' && !inQuotes)
                wholeEnd = size + i + 1;
        }
        size += n;
    }
    if (wholeEnd == size) return true;
    if (::ftruncate(fd_, wholeEnd) != 0) {
        error = failure(errno);
        return false;
    }
    mended_ = size - wholeEnd;
    return true;
}

bool JournalFile::catchUp(QString& error) {
    if (fd_ < 0) return false;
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
        if (::ftruncate(fd_, tornAt_) != 0) {
            error = failure(errno);
            return false;
        }
        tornAt_ = -1;
    }
    qsizetype done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd_, line.constData() + done, line.size() - done);
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // Nothing written and no error: the file system takes no more.
        const int code = n < 0 ? errno : ENOSPC;
        error = failure(code);
        // Part of the line is out: cut it off, now or before the next line. Appending leaves
        // the offset at the end of that part, so the line began `done` bytes before it.
        if (done > 0) {
            const qint64 lineStart = ::lseek(fd_, 0, SEEK_CUR) - done;
            if (lineStart >= 0 && ::ftruncate(fd_, lineStart) != 0) tornAt_ = lineStart;
        }
        return false;
    }
    return true;
}

QString notAJournalFile(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || S_ISREG(status.st_mode))
        return QString();
    return QStringLiteral("%1: %2").arg(path, notRegularReason(status.st_mode));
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
