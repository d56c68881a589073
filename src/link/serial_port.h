// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>

#include "link/port.h"
#include "link/port_control.h"
#include "platform/serial_line.h"

namespace zarvo {

// The computer's serial port: 8 data bits, no parity, 1 stop bit, no handshake, DTR and RTS
// on while open. Reads return at once with what has arrived; a write waits until the bytes are
// out, at most 100 ms per byte plus 1000 ms.
//
// A port whose device vanishes while open (a USB adapter pulled out, the far end of a
// pseudo-terminal gone) stays open in Qt and reports read and resource errors without end; the
// first such error closes the port and raises receiveFailed() once.
//
// The port is opened through its real device (symlinks resolved), and holds an exclusive lock
// on it (PortLock) while open, so a second master on the same device, under any name, is
// refused: "Порт /dev/ttyUSB0 занят другой программой". Failures are named in Russian
// (portErrorText).
//
// Bytes are taken in one of two ways. On arrival (the default), every piece the system hands
// over wakes the program and raises received(). On demand, arriving bytes wake nothing: they
// wait in the system until takeArrived() reads them all at once and raises received() for
// them, so a reply that comes in many pieces costs one wake-up, not one per piece. Either way
// at most READ_BUFFER_SIZE bytes wait here to be read; the rest waits in the system.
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
    void discardInput() override;

    void setPortName(const QString& name) override;
    QString portName() const override;
    bool setBaudRate(int baud) override;
    int baudRate() const override;
    bool open() override;
    void close() override;
    bool isOpen() const override;
    PortFailure lastFailure() const override { return failure_; }

    // Takes bytes on demand (true) or on arrival (false, the default); an open port switches
    // at once.
    void setReadOnDemand(bool onDemand);
    // On demand: reads every byte that has arrived and raises received() for it, or, if the
    // port has failed, closes it and raises receiveFailed(). Does nothing on arrival.
    void takeArrived();

signals:
    // Bytes have arrived; `count` (at least 1) are waiting to be read.
    void received(int count);
    // The port failed outside a read or write of ours and has been closed.
    void receiveFailed();

private:
    void onReadable();
    // Reads what the line holds into the buffer, as far as it has room: the bytes read, or -1
    // when the line failed (then handled by onError()).
    qint64 fill();
    void onError(QSerialPort::SerialPortError error);
    // Keeps the port's name and the error's text as the last failure; false for the caller.
    bool noteFailure(QSerialPort::SerialPortError error);
    // A call on a closed port: the failure that closed it, when known.
    bool notOpen();
    // The line wakes the program on arrival unless bytes are taken on demand (and the line is
    // not flooded) or the buffer is full.
    void updateWake();

    QString name_;  // as given: the port list and the messages show it
    int baud_ = DEFAULT_BAUD;
    SerialLine line_{this};
    QByteArray buffer_;  // read from the line, not yet by the exchange
    // Inside read() or write() a failure is reported by the call's result, not by the signal.
    bool inCall_ = false;
    PortFailure failure_;
    bool onDemand_ = false;
    // On demand: bytes taken since the last period, and whether the last period was flooded
    // (the port is then read on arrival until a period brings no more than replies do).
    static constexpr qint64 FLOOD_BYTES = 2 * 256;
    qint64 takenThisPeriod_ = 0;
    bool flooded_ = false;
};

}  // namespace zarvo
