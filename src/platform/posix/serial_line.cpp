// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serial_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <cerrno>

#include "link/port_errors.h"
#include "platform/port_lock.h"
#include "platform/posix/line_speeds.h"

namespace zarvo {

using posix::baudOf;
using posix::speedCode;

namespace {

// A failed call on the device: gone (unplugged, hung up) or a plain failure of its kind.
QSerialPort::SerialPortError failureOf(int error, QSerialPort::SerialPortError plain) {
    switch (error) {
        case EIO:
        case ENXIO:
        case ENODEV:
        case EBADF:
            return QSerialPort::ResourceError;
        default:
            return plain;
    }
}

}  // namespace

struct SerialLine::Device {
    PortLock lock;
    QSocketNotifier* notifier = nullptr;
    termios saved{};  // the settings found at the open, given back at the close
    int fd() const { return lock.descriptor(); }
};

SerialLine::SerialLine(QObject* parent) : QObject(parent), device_(std::make_unique<Device>()) {}

SerialLine::~SerialLine() {
    close();
}

bool SerialLine::open(const QString& name, int baud) {
    close();
    openFailure_.clear();
    error_ = QSerialPort::NoError;
    PortLock& lock = device_->lock;
    if (!lock.acquire(name)) {
        openFailure_ = lock.reason();
        return false;
    }
    if (!lock.isTerminal()) {
        openFailure_ = portOpenErrorText(ENOTTY);
        lock.release();
        return false;
    }
    const int fd = device_->fd();
    speed_t code = B9600;
    termios tio{};
    if (!speedCode(baud, code) || ::tcgetattr(fd, &device_->saved) != 0) {
        openFailure_ = portErrorText(QSerialPort::UnsupportedOperationError);
        lock.release();
        return false;
    }
    tio = device_->saved;
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~(CSIZE | CSTOPB | PARENB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    // A read without data returns at once (the descriptor does not block) with EAGAIN, so that
    // a read of no bytes means the far end hung up.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, code);
    ::cfsetospeed(&tio, code);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        openFailure_ = portOpenErrorText(errno);
        lock.release();
        return false;
    }
    // No other program opens the device while it is ours (root excepted).
    ::ioctl(fd, TIOCEXCL);
    // Pseudo-terminals and some adapters have no modem lines; the line works without them.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(fd, TIOCMBIS, &lines);
    device_->notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    device_->notifier->setEnabled(false);
    connect(device_->notifier, &QSocketNotifier::activated, this, &SerialLine::readable);
    return true;
}

void SerialLine::close() {
    if (!isOpen()) return;
    delete device_->notifier;  // before its descriptor goes
    device_->notifier = nullptr;
    const int fd = device_->fd();
    ::tcsetattr(fd, TCSANOW, &device_->saved);
    ::ioctl(fd, TIOCNXCL);
    device_->lock.release();
}

bool SerialLine::isOpen() const {
    return device_->lock.held();
}

QString SerialLine::device() const {
    return device_->lock.device();
}

QString SerialLine::openFailure() const {
    return openFailure_;
}

bool SerialLine::supportsBaud(int baud) {
    speed_t code = B0;
    return speedCode(baud, code);
}

bool SerialLine::setBaudRate(int baud) {
    speed_t code = B0;
    termios tio{};
    if (!isOpen() || !speedCode(baud, code) || ::tcgetattr(device_->fd(), &tio) != 0) return false;
    ::cfsetispeed(&tio, code);
    ::cfsetospeed(&tio, code);
    return ::tcsetattr(device_->fd(), TCSANOW, &tio) == 0;
}

SerialLine::Framing SerialLine::framing() const {
    termios tio{};
    if (!isOpen() || ::tcgetattr(device_->fd(), &tio) != 0) return {};
    Framing framing;
    framing.baud = baudOf(::cfgetospeed(&tio));
    switch (tio.c_cflag & CSIZE) {
        case CS5:
            framing.dataBits = 5;
            break;
        case CS6:
            framing.dataBits = 6;
            break;
        case CS7:
            framing.dataBits = 7;
            break;
        default:
            framing.dataBits = 8;
            break;
    }
    framing.parity = (tio.c_cflag & PARENB) != 0;
    framing.stopBits = (tio.c_cflag & CSTOPB) != 0 ? 2 : 1;
    framing.handshake = (tio.c_cflag & CRTSCTS) != 0 || (tio.c_iflag & (IXON | IXOFF)) != 0;
    return framing;
}

qint64 SerialLine::read(char* bytes, qint64 maxCount) {
    if (!isOpen()) {
        error_ = QSerialPort::NotOpenError;
        return -1;
    }
    for (;;) {
        const ssize_t n = ::read(device_->fd(), bytes, static_cast<size_t>(maxCount));
        if (n > 0) return n;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
        // No bytes from a terminal that does not block: the far end hung up.
        error_ = n == 0 ? QSerialPort::ResourceError : failureOf(errno, QSerialPort::ReadError);
        return -1;
    }
}

bool SerialLine::write(const char* bytes, qint64 count, int timeoutMs) {
    if (!isOpen()) {
        error_ = QSerialPort::NotOpenError;
        return false;
    }
    const QDeadlineTimer deadline(timeoutMs);
    qint64 done = 0;
    while (done < count) {
        const ssize_t n = ::write(device_->fd(), bytes + done, static_cast<size_t>(count - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The system's buffer is full: wait for room until the time is up.
            if (deadline.hasExpired()) return true;
            pollfd line{device_->fd(), POLLOUT, 0};
            ::poll(&line, 1, static_cast<int>(deadline.remainingTime()));
            continue;
        }
        error_ = failureOf(n < 0 ? errno : EIO, QSerialPort::WriteError);
        return false;
    }
    return true;
}

void SerialLine::discardInput() {
    if (isOpen()) ::tcflush(device_->fd(), TCIFLUSH);
}

void SerialLine::setWakeOnArrival(bool on) {
    QSocketNotifier* notifier = device_->notifier;
    if (notifier && notifier->isEnabled() != on) notifier->setEnabled(on);
}

}  // namespace zarvo
