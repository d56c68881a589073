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

namespace zarvo {

namespace {

QString failure(const QString& path, int error) {
    return QStringLiteral("%1: %2").arg(path, systemErrorText(error));
}

}  // namespace

LineFile::~LineFile() {
    close();
}

bool LineFile::open(const QString& path, QString& error) {
    close();
    const QFileInfo info(path);
    if (!info.absoluteDir().exists() && !QDir().mkpath(info.absolutePath())) {
        error = QStringLiteral("%1: не удалось создать папку").arg(path);
        return false;
    }
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = failure(path, errno);
        return false;
    }
    // A torn last line goes: the file ends after its last newline.
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        error = failure(path, errno);
        ::close(fd);
        return false;
    }
    off_t end = status.st_size;
    while (end > 0) {
        char c = 0;
        if (::pread(fd, &c, 1, end - 1) != 1) {
            error = failure(path, errno);
            ::close(fd);
            return false;
        }
        if (c == '\n') break;
        --end;
    }
    if (end != status.st_size && (::ftruncate(fd, end) != 0 || ::fdatasync(fd) != 0)) {
        error = failure(path, errno);
        ::close(fd);
        return false;
    }
    if (::lseek(fd, 0, SEEK_END) < 0) {
        error = failure(path, errno);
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
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(fd_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = failure(path_, n < 0 ? errno : EIO);
            return false;
        }
        done += n;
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
    QFile file(path);
    if (!file.exists()) return true;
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
