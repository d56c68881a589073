// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <vector>

#include "platform/port_lock.h"

typedef struct _modbus modbus_t;

namespace zarvo::ctl {

// Where and how zarvoctl talks to the controller.
struct LineSettings {
    QString port;
    int baud = 9600;
    int address = 1;
    int timeoutMs = 500;  // for the first byte of a reply
    int retries = 3;      // further attempts after a request that got no usable reply
    char parity = 'N';    // 'N', 'E' or 'O'
    int stopBits = 1;     // 1 or 2
};

// Bits one character takes on the line: start, 8 data, parity if any, the stop bits.
int bitsPerCharacter(const LineSettings& s);
// The silence that must precede a request: 3.5 character times, and at least 1750 us at the
// speeds above 19200 baud where a character time is shorter than the timers can tell.
std::chrono::microseconds frameSilence(const LineSettings& s);
// "8N1", "8E1", "8N2": how the output names a character frame.
QString characterFrameText(const LineSettings& s);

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
    // Something came in that was no reply to this request: a damaged or foreign frame, or
    // bytes on the line before it was sent. Another master may be talking on the line.
    bool strayTraffic = false;
    bool interrupted = false;  // a stop was asked for before a retry was sent
};

// What the operator may append to a failure when stray traffic was seen.
QString anotherMasterNote();

// The RTU master on one serial port, built on libmodbus: it frames and checks requests and
// replies, waits for a reply only until it is complete, and retries what got no usable reply.
// Every request follows a silence of frameSilence(); bytes that arrive outside a request's
// reply are discarded and counted as stray, never taken for the next reply. The port is held
// under PortLock, so no other program of ours is master on it meanwhile.
class ModbusLine {
public:
    ModbusLine() = default;
    ~ModbusLine();
    ModbusLine(const ModbusLine&) = delete;
    ModbusLine& operator=(const ModbusLine&) = delete;

    // Locks the port's device and opens it at `settings.baud`. False with a Russian reason.
    bool open(const LineSettings& settings, QString& error);
    // Opens the port again at another speed or character frame (the lock is kept).
    bool changeLine(int baud, char parity, int stopBits, QString& error);
    // Waits `span` for bytes nobody asked for; true when any came (they are dropped).
    bool listen(std::chrono::milliseconds span);
    void setAddress(int address);
    void setTimeoutMs(int ms);
    void setRetries(int retries) { settings_.retries = retries; }
    // While `*flag` is set no further attempt of a request is sent; the attempt in flight is
    // always waited out, so that the controller's answer to it is known.
    void setStopFlag(const volatile std::sig_atomic_t* flag) { stop_ = flag; }
    const LineSettings& settings() const { return settings_; }
    // Requests sent since the line was opened, retries included.
    long requestsSent() const { return requests_; }

    // Function 3: `count` registers from `first` into `values`.
    Result read(int first, int count, std::vector<std::uint16_t>& values);
    // Function 6: `value` into register `reg`, confirmed by the controller's echo: only a reply
    // that repeats the request byte for byte counts.
    Result write(int reg, std::uint16_t value);

private:
    bool connect(QString& error);
    void close();
    template <typename Call>
    Result run(Call call);
    int writeOnce(int reg, std::uint16_t value);
    // Waits out the silence before a request; false when stray bytes came in meanwhile.
    bool quietBeforeRequest();
    bool portAlive() const;

    LineSettings settings_;
    PortLock lock_;
    modbus_t* ctx_ = nullptr;
    long requests_ = 0;
    std::chrono::steady_clock::time_point lastTraffic_{};
    const volatile std::sig_atomic_t* stop_ = nullptr;
};

}  // namespace zarvo::ctl
