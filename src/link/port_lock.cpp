// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/port_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstring>

#include "link/port_errors.h"

namespace zarvo {

namespace {

// The holder of the lock on `path`, from /proc/locks; 0 when unknown.
qint64 holderOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly)) return 0;
    return flockHolder(QString::fromLatin1(locks.readAll()), st.st_dev, st.st_ino);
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
    // Non-blocking and without becoming the controlling terminal: the lock's descriptor only
    // carries the lock, the port itself is opened separately.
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

qint64 flockHolder(const QString& locks, unsigned long long dev, unsigned long long inode) {
    // A line: "1: FLOCK  ADVISORY  WRITE 1234 00:05:87 0 EOF" (the id, the device as hex
    // major:minor, the inode in decimal). Blocked waiters are marked "->" and skipped.
    const QString wanted = QStringLiteral("%1:%2:%3")
                               .arg(major(dev), 2, 16, QLatin1Char('0'))
                               .arg(minor(dev), 2, 16, QLatin1Char('0'))
                               .arg(inode);
    for (const QString& line : locks.split(QLatin1Char('\n'))) {
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        if (f.size() < 6 || f[1] != QLatin1String("FLOCK")) continue;
        if (f[5].compare(wanted, Qt::CaseInsensitive) == 0) return f[4].toLongLong();
    }
    return 0;
}

}  // namespace zarvo
