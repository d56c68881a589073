// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/port_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "link/port_errors.h"
#include "platform/posix/proc_locks.h"

namespace zarvo {

namespace {

// "08:02:1234": the device as hex major:minor and the inode in decimal, as the lock lines name
// a file.
QString lockId(unsigned long long dev, unsigned long long inode) {
    return QStringLiteral("%1:%2:%3")
        .arg(major(dev), 2, 16, QLatin1Char('0'))
        .arg(minor(dev), 2, 16, QLatin1Char('0'))
        .arg(inode);
}

// The pid of the first flock line on `id` in `text`, 0 when it shows none, -1 when no line
// names `id`.
qint64 flockLine(const QString& text, const QString& id) {
    // A line: "1: FLOCK  ADVISORY  WRITE 1234 00:05:87 0 EOF" (the id, the device, the inode),
    // in fdinfo after "lock:". Blocked waiters are marked "->" and skipped.
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("lock:"))) line.remove(0, 5);
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        if (f.size() < 6 || f[1] != QLatin1String("FLOCK")) continue;
        if (f[5].compare(id, Qt::CaseInsensitive) == 0) return std::max(0LL, f[4].toLongLong());
    }
    return -1;
}

QString readProc(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

enum class Holds { Yes, No, Unknown };

// Whether process `pid` has a descriptor on the open file that holds the flock on `st`'s file;
// Unknown when its descriptors may not be looked at (another user's process).
Holds processHolds(qint64 pid, const struct stat& st) {
    const QByteArray fdDir = QByteArray("/proc/") + QByteArray::number(pid) + "/fd";
    DIR* dir = ::opendir(fdDir.constData());
    if (!dir) return errno == EACCES ? Holds::Unknown : Holds::No;
    const QString id = lockId(st.st_dev, st.st_ino);
    Holds holds = Holds::No;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        struct stat target {};
        const QByteArray link = fdDir + '/' + entry->d_name;
        if (::stat(link.constData(), &target) != 0 || target.st_dev != st.st_dev ||
            target.st_ino != st.st_ino)
            continue;
        // A descriptor on the same file; the lock is its open file's when fdinfo lists it.
        const QString info = readProc(
            QStringLiteral("/proc/%1/fdinfo/%2").arg(pid).arg(QString::fromLatin1(entry->d_name)));
        if (flockLine(info, id) >= 0) {
            holds = Holds::Yes;
            break;
        }
    }
    ::closedir(dir);
    return holds;
}

// The holder of the lock on `path`; 0 when no live one is found. /proc/locks names the
// process that took the lock, which may have forked and ended since, leaving the lock to a
// child (or its number to another process): the one named counts only while it still has
// the locked file open, else the live processes are searched for one that has.
qint64 holderOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    const qint64 named =
        posix::flockHolder(readProc(QStringLiteral("/proc/locks")), st.st_dev, st.st_ino);
    if (named > 0 && processHolds(named, st) != Holds::No) return named;
    DIR* proc = ::opendir("/proc");
    if (!proc) return 0;
    qint64 found = 0;
    while (const dirent* entry = ::readdir(proc)) {
        bool number = false;
        const qint64 pid = QByteArray(entry->d_name).toLongLong(&number);
        if (!number || pid <= 0 || pid == named) continue;
        if (processHolds(pid, st) == Holds::Yes) {
            found = pid;
            break;
        }
    }
    ::closedir(proc);
    return found;
}

}  // namespace

QString PortLock::realDevice(const QString& name) {
    // A bare name ("ttyUSB0") stands in /dev, as the serial port takes it.
    const QString path =
        name.startsWith(QLatin1Char('/')) || name.isEmpty() ? name : QStringLiteral("/dev/") + name;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

QString PortLock::busyReason(const QString& device, qint64 holderPid) {
    QString reason = QStringLiteral("Порт %1 занят другой программой").arg(device);
    if (holderPid > 0) reason += QStringLiteral(" (процесс %1)").arg(holderPid);
    return reason;
}

bool PortLock::acquire(const QString& name) {
    release();
    device_ = realDevice(name);
    holderPid_ = 0;
    reason_.clear();
    // Non-blocking and without becoming the controlling terminal: the serial line works through
    // this descriptor, so the device is opened once.
    const int fd =
        ::open(QFile::encodeName(device_).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == EBUSY) {
            // A terminal held in exclusive mode (as the serial port keeps it) by another program.
            holderPid_ = holderOf(device_);
            reason_ = busyReason(device_, holderPid_);
        } else {
            reason_ = portOpenErrorText(error);
        }
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            holderPid_ = holderOf(device_);
            reason_ = busyReason(device_, holderPid_);
        } else {
            reason_ = portOpenErrorText(error);
        }
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

bool PortLock::isTerminal() const {
    return fd_ >= 0 && ::isatty(fd_) == 1;
}

void PortLock::release() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the last descriptor of the open file releases the lock
    fd_ = -1;
}

}  // namespace zarvo

namespace zarvo::posix {

qint64 flockHolder(const QString& locks, unsigned long long dev, unsigned long long inode) {
    return std::max(0LL, flockLine(locks, lockId(dev, inode)));
}

}  // namespace zarvo::posix
