#pragma once

#include <QString>

namespace zarvo {

// One master on one line: an advisory exclusive lock (flock) on the port's real device, taken
// by every program of ours that talks on the line. The name is resolved first, so
// /dev/serial/by-id/... and /dev/ttyUSB0 are one lock; root does not pass it, and a lock held
// by a process that has ended is gone with that process.
class PortLock {
public:
    PortLock() = default;
    ~PortLock() { release(); }
    PortLock(const PortLock&) = delete;
    PortLock& operator=(const PortLock&) = delete;

    // The device `name` stands for, symlinks resolved; `name` itself when it does not resolve.
    static QString realDevice(const QString& name);

    // Locks the real device of `name`, releasing any lock held before. False when another
    // process holds it (holderPid() then names it where the system tells) or the device cannot
    // be opened; reason() says why in Russian.
    bool acquire(const QString& name);
    void release();

    bool held() const { return fd_ >= 0; }
    // The real device of the last acquire().
    QString device() const { return device_; }
    // The process holding the device after a refused acquire(); 0 when unknown.
    qint64 holderPid() const { return holderPid_; }
    QString reason() const { return reason_; }

private:
    int fd_ = -1;
    QString device_;
    qint64 holderPid_ = 0;
    QString reason_;
};

// The holder of an flock on the file with the inode `inode` of device `dev`, from /proc/locks;
// 0 when none is listed. `locks` is the text of /proc/locks (given by tests).
qint64 flockHolder(const QString& locks, unsigned long long dev, unsigned long long inode);

}  // namespace zarvo
