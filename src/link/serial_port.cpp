// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/serial_port.h"

#include <QLoggingCategory>
#include <algorithm>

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
    connect(&line_, &SerialLine::readable, this, &SerialPort::onReadable);
}

SerialPort::~SerialPort() {
    // Closed before the signals go, so that nothing is raised from a half-destroyed object.
    disconnect(&line_, nullptr, this, nullptr);
    close();
}

bool SerialPort::noteFailure(QSerialPort::SerialPortError error) {
    failure_ = {name_, portErrorText(error)};
    return false;
}

bool SerialPort::notOpen() {
    if (failure_.reason.isEmpty()) failure_ = {name_, portErrorText(QSerialPort::NotOpenError)};
    return false;
}

bool SerialPort::write(const std::uint8_t* bytes, int count) {
    if (!line_.isOpen()) return notOpen();
    CallGuard guard(inCall_);
    // 8 bytes: 100 * 8 + 1000 = 1800 ms at most. A write that has not gone out when the time
    // is up is not a failure; an error is.
    if (line_.write(reinterpret_cast<const char*>(bytes), count,
                    WRITE_MS_PER_BYTE * count + WRITE_MS_EXTRA))
        return true;
    onError(line_.error());
    return false;
}

int SerialPort::read(std::uint8_t* bytes, int maxCount) {
    if (!line_.isOpen()) {
        notOpen();
        return -1;
    }
    const int got = std::min(maxCount, static_cast<int>(buffer_.size()));
    std::copy_n(buffer_.constData(), got, reinterpret_cast<char*>(bytes));
    buffer_.remove(0, got);
    updateWake();
    return got;
}

void SerialPort::setPortName(const QString& name) {
    name_ = name;
}

QString SerialPort::portName() const {
    return name_;
}

bool SerialPort::setBaudRate(int baud) {
    if (!SerialLine::supportsBaud(baud)) return false;
    if (line_.isOpen() && !line_.setBaudRate(baud)) return false;
    baud_ = baud;
    return true;
}

int SerialPort::baudRate() const {
    return baud_;
}

bool SerialPort::open() {
    if (line_.isOpen()) return true;
    // One master on the line: the line is opened under the lock on its real device, so that
    // every name of one device (a symlink, another spelling) meets it.
    if (!line_.open(name_, baud_)) {
        qCDebug(lcPort) << "open" << name_ << "failed:" << line_.openFailure();
        failure_ = {name_, line_.openFailure()};
        return false;
    }
    failure_ = {};
    flooded_ = false;
    takenThisPeriod_ = 0;
    buffer_.clear();
    updateWake();
    return true;
}

void SerialPort::discardInput() {
    // The system's input queue and the port's own buffer, in one call.
    if (!line_.isOpen()) return;
    line_.discardInput();
    buffer_.clear();
    updateWake();
}

void SerialPort::close() {
    line_.close();
    buffer_.clear();
}

bool SerialPort::isOpen() const {
    return line_.isOpen();
}

void SerialPort::setReadOnDemand(bool onDemand) {
    onDemand_ = onDemand;
    updateWake();
}

void SerialPort::updateWake() {
    line_.setWakeOnArrival(line_.isOpen() && (!onDemand_ || flooded_) &&
                           buffer_.size() < READ_BUFFER_SIZE);
}

qint64 SerialPort::fill() {
    const qint64 room = READ_BUFFER_SIZE - buffer_.size();
    if (room <= 0) return 0;
    const qsizetype before = buffer_.size();
    buffer_.resize(before + room);
    const qint64 got = line_.read(buffer_.data() + before, room);
    buffer_.resize(before + std::max<qint64>(got, 0));
    if (got < 0) onError(line_.error());
    return got;
}

void SerialPort::takeArrived() {
    if (!onDemand_) return;
    // Each round reads what the system holds, up to the free room of the buffer; the receiver
    // empties the buffer before the next. A peer that never stops sending cannot keep this
    // loop going: what comes after the last round waits for the next call. A round that leaves
    // room in the buffer has taken all the system held: no further round (and no further
    // system call) is needed.
    constexpr int MAX_ROUNDS = 64;
    for (int round = 0; round < MAX_ROUNDS && line_.isOpen(); ++round) {
        const qint64 before = buffer_.size();
        const qint64 room = READ_BUFFER_SIZE - before;
        const qint64 got = fill();
        if (got < 0) break;
        const qint64 waiting = buffer_.size();
        if (waiting > 0) {
            takenThisPeriod_ += waiting;
            emit received(static_cast<int>(waiting));
        }
        if (got == 0 || got < room) break;
    }
    // More than a reply and a late one in one period: the line is flooded, and what the system
    // still buffers would come out one period at a time, long after the flood ended. Such a
    // line is read on arrival until a period brings no more than replies do.
    flooded_ = takenThisPeriod_ > FLOOD_BYTES;
    takenThisPeriod_ = 0;
    updateWake();
}

void SerialPort::onReadable() {
    if (onDemand_ && !flooded_) return;  // takeArrived() raises received() for what it reads
    if (fill() < 0) return;
    updateWake();
    const qint64 waiting = buffer_.size();
    if (waiting <= 0) return;
    takenThisPeriod_ += waiting;
    emit received(static_cast<int>(waiting));
}

void SerialPort::onError(QSerialPort::SerialPortError error) {
    noteFailure(error);
    // A device gone stays gone: the port is closed, and a failure nobody asked about is told.
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError) return;
    if (!line_.isOpen()) return;
    qCDebug(lcPort) << "port" << line_.device() << "failed:" << failure_.reason;
    close();
    if (!inCall_) emit receiveFailed();
}

}  // namespace zarvo
