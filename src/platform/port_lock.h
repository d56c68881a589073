// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace zarvo {

// One master on one line: an exclusive lock on the port's real device, taken by every program
// of ours that talks on the line. The name is resolved first, so two names of one device are
// one lock; not even the administrator passes it, and a lock held by a process that has ended
// is gone with that process.
class PortLock {
public:
    PortLock() = default;
    ~PortLock() { release(); }
    PortLock(const PortLock&) = delete;
    PortLock& operator=(const PortLock&) = delete;

    // The device `name` stands for, links resolved; a bare name is taken among the system's
    // devices, as the serial port takes it; the name itself when it does not resolve.
    static QString realDevice(const QString& name);
    // "Порт ИМЯ занят другой программой", with " (процесс 1234)" when the holder is known.
    static QString busyReason(const QString& device, qint64 holderPid);

    // Locks the real device of `name`, releasing any lock held before. False when another
    // process holds it (holderPid() then names it where the system tells) or the device cannot
    // be opened; reason() says why in Russian.
    bool acquire(const QString& name);
    void release();

    bool held() const { return fd_ >= 0; }
    // The system's handle of the open device that carries the lock, for the serial line to
    // work through; -1 when not held. It stays the lock's: release() closes it.
    int descriptor() const { return fd_; }
    // The locked device is a terminal (a serial port or a pseudo-terminal).
    bool isTerminal() const;
    // The real device of the last acquire().
    QString device() const { return device_; }
    // The process holding the device after a refused acquire(), a live one (the process that
    // took the lock may have forked and ended, leaving the lock to its child); 0 when none is
    // found.
    qint64 holderPid() const { return holderPid_; }
    // Why the last acquire() failed: busyReason() when another program holds the port (a
    // sentence that names it), otherwise a phrase in lower case (see portOpenErrorText).
    QString reason() const { return reason_; }

private:
    int fd_ = -1;
    QString device_;
    qint64 holderPid_ = 0;
    QString reason_;
};

}  // namespace zarvo
