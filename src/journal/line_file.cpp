// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/line_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "config/system_error.h"
#include "journal/journal_file.h"

namespace zarvo {

namespace {

QString failure(const QString& path, int error) {
    return QStringLiteral("%1: %2").arg(path, systemErrorText(error));
}

// The end of the last whole line of the file open at `fd` of `size` bytes; -1 on a failed read.
off_t wholeEnd(int fd, off_t size) {
    off_t end = size;
    while (end > 0) {
        char c = 0;
        if (::pread(fd, &c, 1, end - 1) != 1) return -1;
        if (c == '\n') break;
        --end;
    }
    return end;
}

}  // namespace

LineFile::~LineFile() {
    close();
}

bool LineFile::open(const QString& path, QString& error, bool exclusive) {
    close();
    // Only a regular file, as for the journal: never a pipe that would hold the open.
    error = notAJournalFile(path);
    if (!error.isEmpty()) return false;
    const QFileInfo info(path);
    if (!info.absoluteDir().exists() && !QDir().mkpath(info.absolutePath())) {
        error = QStringLiteral("%1: не удалось создать папку").arg(path);
        return false;
    }
    // O_EXCL for a new file: a name taken meanwhile, a symlink planted there included, fails.
    const int flags =
        O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (exclusive ? O_EXCL : 0);
    const int fd = ::open(QFile::encodeName(path).constData(), flags, 0666);
    if (fd < 0) {
        error = failure(path, errno);
        return false;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        error = notAJournalFile(path);
        if (error.isEmpty()) error = failure(path, EINVAL);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // A torn last line goes: the file ends after its last newline.
    const off_t end = wholeEnd(fd, status.st_size);
    if (end < 0 || (end != status.st_size && (::ftruncate(fd, end) != 0 || ::fdatasync(fd) != 0))) {
        error = failure(path, end < 0 ? EIO : errno);
        ::close(fd);
        return false;
    }
    fd_ = fd;
    path_ = path;
    return true;
}

bool LineFile::append(const QByteArray& line, QString& error) {
    if (fd_ < 0) return false;
    const QByteArray bytes = line + '\n';
    const off_t start = ::lseek(fd_, 0, SEEK_END);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(fd_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // The file system takes no more: what went out of the line is cut off again, so the
        // file keeps ending with a whole line.
        error = failure(path_, n < 0 ? errno : ENOSPC);
        // Where even that fails, the next open cuts the torn line.
        if (done > 0 && start >= 0) static_cast<void>(::ftruncate(fd_, start));
        return false;
    }
    if (::fdatasync(fd_) != 0) {
        error = failure(path_, errno);
        return false;
    }
    return true;
}

void LineFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool readWholeLines(const QString& path, std::vector<QByteArray>& lines, QString& error) {
    lines.clear();
    if (!QFileInfo::exists(path)) return true;
    error = notAJournalFile(path);
    if (!error.isEmpty()) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray all = file.readAll();
    qsizetype from = 0;
    for (qsizetype nl = all.indexOf('\n'); nl >= 0; nl = all.indexOf('\n', from)) {
        lines.push_back(all.mid(from, nl - from));
        from = nl + 1;
    }
    return true;
}

}  // namespace zarvo
