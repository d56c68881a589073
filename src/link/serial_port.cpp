// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/serial_port.h"

#include <QLoggingCategory>
#include <QSocketNotifier>

#include <cerrno>

#include "link/port_errors.h"

Q_LOGGING_CATEGORY(lcPort, "zarvo.port", QtWarningMsg)

namespace zarvo {

namespace {

// Sets a flag for the length of a call and restores it, also on an early return.
class CallGuard {
public:
    explicit CallGuard(bool& flag) : flag_(flag), saved_(flag) { flag_ = true; }
    ~CallGuard() { flag_ = saved_; }

private:
    bool& flag_;
    bool saved_;
};

}  // namespace

SerialPort::SerialPort(QObject* parent) : QObject(parent) {
    port_.setBaudRate(DEFAULT_BAUD);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    port_.setReadBufferSize(READ_BUFFER_SIZE);
    connect(&port_, &QSerialPort::readyRead, this, &SerialPort::onReadyRead);
    connect(&port_, &QSerialPort::errorOccurred, this, &SerialPort::onError);
}

SerialPort::~SerialPort() {
    // Closed before the signals go, so that nothing is raised from a half-destroyed object.
    disconnect(&port_, nullptr, this, nullptr);
    close();
}

bool SerialPort::noteFailure() {
    failure_ = {name_, portErrorText(port_.error())};
    return false;
}

bool SerialPort::notOpen() {
    if (failure_.reason.isEmpty()) failure_ = {name_, portErrorText(QSerialPort::NotOpenError)};
    return false;
}

bool SerialPort::write(const std::uint8_t* bytes, int count) {
    if (!port_.isOpen()) return notOpen();
    CallGuard guard(inCall_);
    if (port_.write(reinterpret_cast<const char*>(bytes), count) != count) return noteFailure();
    // 8 bytes: 100 * 8 + 1000 = 1800 ms at most.
    if (port_.waitForBytesWritten(WRITE_MS_PER_BYTE * count + WRITE_MS_EXTRA)) return true;
    // A write that has not gone out when the time is up is not a failure; an error is. An error
    // may also have closed the port meanwhile.
    if (port_.isOpen() && port_.error() == QSerialPort::TimeoutError) return true;
    return failure_.port.isEmpty() ? noteFailure() : false;  // a closing error noted it
}

int SerialPort::read(std::uint8_t* bytes, int maxCount) {
    if (!port_.isOpen()) {
        notOpen();
        return -1;
    }
    CallGuard guard(inCall_);
    const qint64 got = port_.read(reinterpret_cast<char*>(bytes), maxCount);
    holdReadNotifier();
    if (got >= 0 && port_.isOpen()) return static_cast<int>(got);
    if (failure_.port.isEmpty()) noteFailure();
    return -1;
}

void SerialPort::setPortName(const QString& name) {
    name_ = name;
}

QString SerialPort::portName() const {
    return name_;
}

bool SerialPort::setBaudRate(int baud) {
    return port_.setBaudRate(baud);
}

int SerialPort::baudRate() const {
    return port_.baudRate();
}

bool SerialPort::open() {
    if (port_.isOpen()) return true;
    // One master on the line: the lock is taken on the real device before the port is opened
    // through it, so that every name of one device (a symlink, another spelling) meets it.
    if (!lock_.acquire(name_)) {
        qCDebug(lcPort) << "lock" << name_ << "refused:" << lock_.reason();
        failure_ = {name_, lock_.reason()};
        return false;
    }
    if (!lock_.isTerminal()) {
        // The toolkit would name what fails first on it, not what it is.
        failure_ = {name_, portOpenErrorText(ENOTTY)};
        lock_.release();
        return false;
    }
    port_.setPortName(lock_.device());
    if (!port_.open(QIODevice::ReadWrite)) {
        qCDebug(lcPort) << "open" << name_ << "failed:" << port_.errorString();
        lock_.release();
        return noteFailure();
    }
    failure_ = {};
    flooded_ = false;
    takenThisPeriod_ = 0;
    // Pseudo-terminals and some adapters have no modem lines; the port works without them.
    port_.setDataTerminalReady(true);
    port_.setRequestToSend(true);
    port_.clearError();
    holdReadNotifier();
    return true;
}

void SerialPort::discardInput() {
    // The system's input queue and the port's own buffer, in one call.
    if (port_.isOpen()) port_.clear(QSerialPort::Input);
}

void SerialPort::close() {
    port_.close();
    lock_.release();
}

bool SerialPort::isOpen() const {
    return port_.isOpen();
}

void SerialPort::setReadOnDemand(bool onDemand) {
    onDemand_ = onDemand;
    setReadNotifierEnabled(!onDemand);
}

void SerialPort::holdReadNotifier() {
    if (onDemand_ && !flooded_) setReadNotifierEnabled(false);
}

void SerialPort::setReadNotifierEnabled(bool enabled) {
    // The port makes its notifier when it first reads after an open and deletes it on close.
    if (!readNotifier_) {
        for (QSocketNotifier* notifier : port_.findChildren<QSocketNotifier*>()) {
            if (notifier->type() == QSocketNotifier::Read) readNotifier_ = notifier;
        }
    }
    if (readNotifier_ && readNotifier_->isEnabled() != enabled) readNotifier_->setEnabled(enabled);
}

void SerialPort::takeArrived() {
    if (!onDemand_) return;
    // Each wait reads what the system holds, up to the free room of the read buffer, into the
    // buffer; the receiver empties the buffer before the next. A peer that never stops sending
    // cannot keep this loop going: what comes after the last round waits for the next call.
    // A round that leaves room in the buffer has taken all the system held: no further round
    // (and no further system call) is needed.
    constexpr int MAX_ROUNDS = 64;
    for (int round = 0; round < MAX_ROUNDS && port_.isOpen(); ++round) {
        const qint64 before = port_.bytesAvailable();
        const qint64 room = READ_BUFFER_SIZE - before;
        const bool more = port_.waitForReadyRead(0);
        holdReadNotifier();
        const qint64 waiting = port_.isOpen() ? port_.bytesAvailable() : 0;
        if (waiting > 0) {
            takenThisPeriod_ += waiting;
            emit received(static_cast<int>(waiting));
        }
        if (!more || waiting - before < room) break;
    }
    // More than a reply and a late one in one period: the line is flooded, and what the system
    // still buffers would come out one period at a time, long after the flood ended. Such a
    // line is read on arrival until a period brings no more than replies do.
    flooded_ = takenThisPeriod_ > FLOOD_BYTES;
    takenThisPeriod_ = 0;
    if (port_.isOpen()) setReadNotifierEnabled(flooded_);
}

void SerialPort::onReadyRead() {
    if (onDemand_ && !flooded_) return;  // takeArrived() raises received() for what it read
    const qint64 waiting = port_.bytesAvailable();
    if (waiting <= 0) return;
    takenThisPeriod_ += waiting;
    emit received(static_cast<int>(waiting));
}

void SerialPort::onError(QSerialPort::SerialPortError error) {
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError) return;
    if (!port_.isOpen()) return;
    qCDebug(lcPort) << "port" << port_.portName() << "failed:" << port_.errorString();
    noteFailure();
    close();
    if (!inCall_) emit receiveFailed();
}

}  // namespace zarvo
