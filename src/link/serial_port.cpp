#include "link/serial_port.h"

#include <QLoggingCategory>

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
    port_.close();
}

bool SerialPort::noteFailure() {
    failure_ = {port_.portName(), port_.errorString()};
    return false;
}

bool SerialPort::notOpen() {
    if (failure_.reason.isEmpty()) failure_ = {port_.portName(), QStringLiteral("порт не открыт")};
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
    if (got >= 0 && port_.isOpen()) return static_cast<int>(got);
    if (failure_.port.isEmpty()) noteFailure();
    return -1;
}

void SerialPort::setPortName(const QString& name) {
    port_.setPortName(name);
}

QString SerialPort::portName() const {
    return port_.portName();
}

bool SerialPort::setBaudRate(int baud) {
    return port_.setBaudRate(baud);
}

int SerialPort::baudRate() const {
    return port_.baudRate();
}

bool SerialPort::open() {
    if (port_.isOpen()) return true;
    if (!port_.open(QIODevice::ReadWrite)) {
        qCDebug(lcPort) << "open" << port_.portName() << "failed:" << port_.errorString();
        return noteFailure();
    }
    failure_ = {};
    // Pseudo-terminals and some adapters have no modem lines; the port works without them.
    port_.setDataTerminalReady(true);
    port_.setRequestToSend(true);
    port_.clearError();
    return true;
}

void SerialPort::close() {
    port_.close();
}

bool SerialPort::isOpen() const {
    return port_.isOpen();
}

void SerialPort::onReadyRead() {
    const qint64 waiting = port_.bytesAvailable();
    if (waiting > 0) emit received(static_cast<int>(waiting));
}

void SerialPort::onError(QSerialPort::SerialPortError error) {
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError) return;
    if (!port_.isOpen()) return;
    qCDebug(lcPort) << "port" << port_.portName() << "failed:" << port_.errorString();
    noteFailure();
    port_.close();
    if (!inCall_) emit receiveFailed();
}

}  // namespace zarvo
