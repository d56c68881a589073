// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

namespace zarvo {

namespace {

// The descriptor of `name` opened with `flags`, or -1 with errno set.
int openNamed(const QByteArray& name, int flags) {
    // The mode counts only when O_CREAT makes the file, and the umask cuts it: 0666 under umask
    // 022 gives 0644.
    return ::open(name.constData(), flags | O_CLOEXEC, 0666);
}

SystemFile::Kind kindOf(mode_t mode) {
    return S_ISREG(mode)   ? SystemFile::Kind::Regular
           : S_ISDIR(mode) ? SystemFile::Kind::Directory
                           : SystemFile::Kind::Other;
}

}  // namespace

bool SystemFile::openForRead(const QByteArray& name) {
    close();
    // O_NONBLOCK keeps the open of a named pipe from waiting for a writer; handTo() takes the flag
    // off again.
    handle_ = openNamed(name, O_RDONLY | O_NONBLOCK);
    error_ = handle_ < 0 ? errno : 0;
    return handle_ >= 0;
}

bool SystemFile::openInPlace(const QByteArray& name) {
    close();
    // Without O_CREAT or O_TRUNC a missing file is an error and an existing one keeps its
    // contents.
    handle_ = openNamed(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    error_ = handle_ < 0 ? errno : 0;
    return handle_ >= 0;
}

bool SystemFile::openForAppend(const QByteArray& name) {
    close();
    // O_NONBLOCK: the open of a named pipe would wait for a reader, and a write into a full
    // pipe for the reader. A file ignores it.
    handle_ = openNamed(name, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK);
    error_ = handle_ < 0 ? errno : 0;
    return handle_ >= 0;
}

bool SystemFile::openToExtend(const QByteArray& name, bool exclusive) {
    close();
    handle_ = openNamed(
        name, O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | (exclusive ? O_EXCL : 0));
    error_ = handle_ < 0 ? errno : 0;
    // Only the open had to be non-blocking; later reads and writes on this descriptor wait as
    // usual.
    if (handle_ >= 0) ::fcntl(handle_, F_SETFL, ::fcntl(handle_, F_GETFL) & ~O_NONBLOCK);
    return handle_ >= 0;
}

bool SystemFile::createNew(const QByteArray& name) {
    close();
    // O_EXCL makes the call fail with EEXIST when the name exists, even as a dangling symlink, so
    // success means this call created the file.
    handle_ = openNamed(name, O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY);
    error_ = handle_ < 0 ? errno : 0;
    return handle_ >= 0;
}

bool SystemFile::status(Status& status) {
    status = {};
    struct stat st {};
    // Asks the descriptor, not the name, so the answer holds for the opened file even after a
    // rename.
    if (::fstat(handle_, &st) != 0) {
        error_ = errno;
        return false;
    }
    status.kind = kindOf(st.st_mode);
    status.size = st.st_size;
    return true;
}

bool SystemFile::handTo(QFile& file) {
    // The open did not wait; the reads that follow do.
    ::fcntl(handle_, F_SETFL, ::fcntl(handle_, F_GETFL) & ~O_NONBLOCK);
    // AutoCloseHandle passes the descriptor to `file`, so handle_ is cleared below to keep close()
    // from closing it twice. If the open fails, the descriptor stays here.
    if (!file.open(handle_, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return false;
    handle_ = -1;
    return true;
}

qint64 SystemFile::readAt(char* data, qint64 count, qint64 offset) {
    for (;;) {
        // pread() leaves the file position alone. It may return fewer bytes than asked, and 0 at
        // the end of the file.
        const ssize_t n = ::pread(handle_, data, static_cast<size_t>(count), offset);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error_ = errno;
        return n;
    }
}

bool SystemFile::writeAllAt(const char* data, qsizetype count, qsizetype& done) {
    done = 0;
    while (done < count) {
        // `done` is both the index into `data` and the file offset: if 6 of 10 bytes go out, the
        // next call writes data + 6 at offset 6. The descriptor must not be in append mode, where
        // Linux ignores the offset.
        const ssize_t n = ::pwrite(handle_, data + done, count - done, done);
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            error_ = n == 0 ? ENOSPC : errno;
            return false;
        }
    }
    return true;
}

bool SystemFile::append(const char* data, qsizetype count) {
    qsizetype done = 0;
    return append(data, count, done);
}

bool SystemFile::append(const char* data, qsizetype count, qsizetype& done) {
    done = 0;
    while (done < count) {
        const ssize_t n = ::write(handle_, data + done, count - done);
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // A write that takes nothing sets no errno, so ENOSPC stands in for it. `done` keeps
            // the count already written, also when a full non-blocking pipe ends the loop with
            // EAGAIN.
            error_ = n < 0 ? errno : ENOSPC;
            return false;
        }
    }
    return true;
}

qint64 SystemFile::position() {
    // A pipe has no position: lseek() fails and -1 is returned with error_ set.
    const off_t at = ::lseek(handle_, 0, SEEK_CUR);
    if (at < 0) error_ = errno;
    return at;
}

bool SystemFile::syncData() {
    // fdatasync() also flushes a changed file size, which is needed to read the data back, but may
    // leave out the times.
    if (::fdatasync(handle_) == 0) return true;
    error_ = errno;
    return false;
}

bool SystemFile::truncate(qint64 length) {
    if (::ftruncate(handle_, length) == 0) return true;
    error_ = errno;
    return false;
}

void SystemFile::close() {
    if (handle_ < 0) return;
    ::close(handle_);
    handle_ = -1;
}

bool pathKind(const QByteArray& name, SystemFile::Kind& kind) {
    struct stat status {};
    if (::stat(name.constData(), &status) != 0) return false;
    kind = kindOf(status.st_mode);
    return true;
}

bool pathTaken(const QByteArray& name) {
    struct stat status {};
    // lstat() doesn't follow a symlink, so a dangling one counts as taken, while pathKind() fails
    // on it.
    return ::lstat(name.constData(), &status) == 0;
}

bool folderRefusesNewFiles(const QString& folder) {
    return ::access(QFile::encodeName(folder).constData(), W_OK) != 0;
}

bool fileFacts(const QByteArray& name, FileFacts& facts, int& error) {
    struct stat status {};
    if (::stat(name.constData(), &status) != 0) {
        error = errno;
        return false;
    }
    facts.size = status.st_size;
    // Seconds and nanoseconds are joined into milliseconds, the rest cut off: 5 s and 987654321 ns
    // give 5987.
    facts.modified = QDateTime::fromMSecsSinceEpoch(
        static_cast<qint64>(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000);
    return true;
}

bool isTerminal(std::FILE* stream) {
    return ::isatty(::fileno(stream)) == 1;
}

}  // namespace zarvo
