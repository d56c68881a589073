#pragma once

#include <QObject>
#include <QSerialPort>

#include "link/port.h"
#include "link/port_control.h"

namespace zarvo {

// The computer's serial port: 8 data bits, no parity, 1 stop bit, no handshake, DTR and RTS
// on while open. Reads return at once with what has arrived; a write waits until the bytes are
// out, at most 100 ms per byte plus 1000 ms.
//
// A port whose device vanishes while open (a USB adapter pulled out, the far end of a
// pseudo-terminal gone) stays open in Qt and reports read and resource errors without end; the
// first such error closes the port and raises receiveFailed() once.
class SerialPort : public QObject, public Port, public PortControl {
    Q_OBJECT
public:
    static constexpr int DEFAULT_BAUD = 9600;
    static constexpr int READ_BUFFER_SIZE = 2048;
    static constexpr int WRITE_MS_PER_BYTE = 100;
    static constexpr int WRITE_MS_EXTRA = 1000;

    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;

    bool write(const std::uint8_t* bytes, int count) override;
    int read(std::uint8_t* bytes, int maxCount) override;

    void setPortName(const QString& name) override;
    QString portName() const override;
    bool setBaudRate(int baud) override;
    int baudRate() const override;
    bool open() override;
    void close() override;
    bool isOpen() const override;
    PortFailure lastFailure() const override { return failure_; }

signals:
    // Bytes have arrived; `count` (at least 1) are waiting to be read.
    void received(int count);
    // The port failed outside a read or write of ours and has been closed.
    void receiveFailed();

private:
    void onReadyRead();
    void onError(QSerialPort::SerialPortError error);
    // Keeps the port's name and its error text as the last failure; false for the caller.
    bool noteFailure();
    // A call on a closed port: the failure that closed it, when known.
    bool notOpen();

    QSerialPort port_{this};
    // Inside read() or write() a failure is reported by the call's result, not by the signal.
    bool inCall_ = false;
    PortFailure failure_;
};

}  // namespace zarvo
