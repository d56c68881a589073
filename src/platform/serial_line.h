// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QSerialPort>
#include <QString>
#include <memory>

namespace zarvo {

// The computer's serial line as the system gives it, under SerialPort: the real device opened
// once, under its lock (PortLock), in raw mode at 8 data bits, no parity, 1 stop bit, no
// handshake, with DTR and RTS on. The line owns its device, so the program reads when it
// chooses: what arrives waits in the system until read(), and wakes the program (readable())
// only while waking on arrival is on.
class SerialLine : public QObject {
    Q_OBJECT
public:
    // The framing the system reports for the open line.
    struct Framing {
        int baud = 0;
        int dataBits = 0;
        bool parity = false;
        int stopBits = 0;
        bool handshake = false;
    };

    explicit SerialLine(QObject* parent = nullptr);
    ~SerialLine() override;

    // Locks and opens the real device of `name` at `baud`, waking on arrival off. False with
    // openFailure() saying why.
    bool open(const QString& name, int baud);
    // Releases the device and its lock; nothing happens when it is not open.
    void close();
    bool isOpen() const;
    // The real device of the last open (symlinks resolved).
    QString device() const;
    // Why the last open failed: the busy sentence of PortLock, or a phrase in lower case (see
    // portOpenErrorText).
    QString openFailure() const;

    // A speed the line can run at.
    static bool supportsBaud(int baud);
    // Sets the speed of the open line; false when the system refuses it.
    bool setBaudRate(int baud);
    Framing framing() const;

    // Up to `maxCount` bytes the system holds, at once: 0 when none, -1 when the line failed
    // (error() says how; a device gone is a ResourceError).
    qint64 read(char* bytes, qint64 maxCount);
    // Hands all `count` bytes to the system, waiting at most `timeoutMs` for room. False when
    // the line failed; time running out is not a failure (what did not go out is dropped).
    bool write(const char* bytes, qint64 count, int timeoutMs);
    // Drops what the system holds of the bytes received and not yet read.
    void discardInput();
    // Whether bytes arriving (or the line failing) raise readable().
    void setWakeOnArrival(bool on);
    // The kind of the last failure of read() or write(), worded by portErrorText.
    QSerialPort::SerialPortError error() const { return error_; }

signals:
    // Bytes have arrived or the line has failed: read() tells which.
    void readable();

private:
    struct Device;
    std::unique_ptr<Device> device_;
    QString openFailure_;
    QSerialPort::SerialPortError error_ = QSerialPort::NoError;
};

}  // namespace zarvo
