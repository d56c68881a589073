// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "link/port_lock.h"

typedef struct _modbus modbus_t;

namespace zarvo::ctl {

// Where and how zarvoctl talks to the controller.
struct LineSettings {
    QString port;
    int baud = 9600;
    int address = 1;
    int timeoutMs = 500;  // for the first byte of a reply
    int retries = 3;      // further attempts after a request that got no usable reply
};

// What one request came to, after its retries.
enum class Outcome {
    Done,      // the controller answered as asked
    Refused,   // an exception reply: the controller's own answer, not retried
    NoReply,   // no usable reply in 1 + retries attempts (none, or damaged)
    LineGone,  // the port itself failed: the adapter is pulled, the line is gone
};

struct Result {
    Outcome outcome = Outcome::NoReply;
    int exceptionCode = 0;  // Refused
    int attempts = 0;       // requests sent
    QString reason;         // in Russian, for anything but Done
};

// The RTU master on one serial port, built on libmodbus: it frames and checks requests and
// replies, waits for a reply only until it is complete, and retries what got no usable reply.
// The port is held under PortLock, so no other program of ours is master on it meanwhile.
class ModbusLine {
public:
    ModbusLine() = default;
    ~ModbusLine();
    ModbusLine(const ModbusLine&) = delete;
    ModbusLine& operator=(const ModbusLine&) = delete;

    // Locks the port's device and opens it at `settings.baud`. False with a Russian reason.
    bool open(const LineSettings& settings, QString& error);
    // Opens the port again at another speed (the lock is kept).
    bool changeBaud(int baud, QString& error);
    void setAddress(int address);
    void setTimeoutMs(int ms);
    void setRetries(int retries) { settings_.retries = retries; }
    const LineSettings& settings() const { return settings_; }
    // Requests sent since the line was opened, retries included.
    long requestsSent() const { return requests_; }

    // Function 3: `count` registers from `first` into `values`.
    Result read(int first, int count, std::vector<std::uint16_t>& values);
    // Function 6: `value` into register `reg`, confirmed by the controller's echo.
    Result write(int reg, std::uint16_t value);

private:
    bool connect(QString& error);
    void close();
    template <typename Call>
    Result run(Call call);

    LineSettings settings_;
    PortLock lock_;
    modbus_t* ctx_ = nullptr;
    long requests_ = 0;
};

}  // namespace zarvo::ctl
