// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zarvo {

// A serial line for a program without an event loop (the simulated controller): the device in
// raw mode, 8N1 at a given speed, with reads and writes that wait at most a given time. It takes
// no lock: it is the far end of the line, not a master.
class RawLine {
public:
    enum class Received {
        Bytes,    // at least one byte arrived
        Nothing,  // none within the time (or the wait was interrupted by a signal)
        Gone,     // the far end hung up or the device went away
        Failed,   // the wait itself failed; error() says why
    };

    RawLine() = default;
    ~RawLine() { close(); }
    RawLine(const RawLine&) = delete;
    RawLine& operator=(const RawLine&) = delete;

    static bool supportsBaud(int baud);
    // Opens `device` at `baud`; false with `error` set (the name and the system's reason).
    bool open(const std::string& device, int baud, std::string& error);
    void close();
    // Waits at most `ms` for bytes and appends what has arrived to `bytes`.
    Received receive(int ms, std::vector<std::uint8_t>& bytes);
    // Writes all `count` bytes, waiting for room at most `giveUpMs` in all; false when the line
    // failed or the time ran out.
    bool writeAll(const std::uint8_t* bytes, std::size_t count, int giveUpMs);
    std::string error() const { return error_; }

private:
    int handle_ = -1;
    std::string error_;
};

// For a line a library opened and owns (libmodbus's), by its descriptor: the bytes received and
// not yet read (0 also when it cannot be told), dropping them, and whether the terminal still
// answers (a hung-up one refuses its settings).
int pendingInput(int descriptor);
void dropInput(int descriptor);
bool terminalAnswers(int descriptor);

// A one-way channel within the program, for a library that writes only to a descriptor
// (libmodbus builds its replies onto one): what goes into writeEnd() comes out of read().
// Neither end waits.
class BytePipe {
public:
    BytePipe() = default;
    ~BytePipe();
    BytePipe(const BytePipe&) = delete;
    BytePipe& operator=(const BytePipe&) = delete;

    bool open(std::string& error);
    int writeEnd() const { return ends_[1]; }
    // Up to `count` bytes that are waiting; 0 when none or on failure.
    std::size_t read(std::uint8_t* bytes, std::size_t count);

private:
    int ends_[2] = {-1, -1};
};

}  // namespace zarvo
