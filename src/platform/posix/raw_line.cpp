// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/raw_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/posix/line_speeds.h"

namespace zarvo {

namespace {

// Moves bytes over a non-blocking terminal descriptor for callers that have no event loop. Waiting
// is done in poll(), so receive() and writeAll() can bound it by the caller's time. open() must
// succeed before either is used, and close() puts the handle back to -1 so that it can be
// repeated. The free functions work on a descriptor that stays its owner's, and BytePipe carries
// bytes between two ends within the program.
std::int64_t nowMs() {
    using namespace std::chrono;
    // The steady clock keeps a change of the system's time from stretching or cutting a deadline.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

bool RawLine::supportsBaud(int baud) {
    speed_t code = B0;
    return posix::speedCode(baud, code);
}

bool RawLine::open(const std::string& device, int baud, std::string& error) {
    close();
    speed_t speed = B0;
    if (!posix::speedCode(baud, speed)) {
        error = "unsupported speed " + std::to_string(baud);
        return false;
    }
    handle_ = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (handle_ < 0) {
        error = device + ": " + std::strerror(errno);
        return false;
    }
    termios tio{};
    if (tcgetattr(handle_, &tio) == 0) {
        cfmakeraw(&tio);
        tio.c_cflag |= CLOCAL | CREAD;
        // With VMIN and VTIME at 0 a read without input may return 0 instead of waiting, so
        // receive() reads only after POLLIN and can take 0 as a hang-up.
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        cfsetispeed(&tio, speed);
        cfsetospeed(&tio, speed);
        tcsetattr(handle_, TCSANOW, &tio);
    }
    return true;
}

void RawLine::close() {
    if (handle_ < 0) return;
    ::close(handle_);
    handle_ = -1;
}

RawLine::Received RawLine::receive(int ms, std::vector<std::uint8_t>& bytes) {
    pollfd line{handle_, POLLIN, 0};
    const int ready = ::poll(&line, 1, ms);
    // An interrupted poll() passes this test with ready at -1, skips both branches below and ends
    // as Nothing.
    if (ready < 0 && errno != EINTR) {
        error_ = std::string("poll: ") + std::strerror(errno);
        return Received::Failed;
    }
    // POLLIN is looked at before POLLHUP, so bytes that arrived ahead of a hang-up are still
    // delivered.
    if (ready > 0 && (line.revents & POLLIN)) {
        std::uint8_t buffer[512];
        const ssize_t n = ::read(handle_, buffer, sizeof buffer);
        if (n > 0) {
            bytes.insert(bytes.end(), buffer, buffer + n);
            return Received::Bytes;
        }
        // Readable without bytes: the far end hung up.
        if (n == 0 || (errno != EAGAIN && errno != EINTR)) return Received::Gone;
    } else if (ready > 0 && (line.revents & (POLLHUP | POLLERR | POLLNVAL))) {
        return Received::Gone;
    }
    return Received::Nothing;
}

bool RawLine::writeAll(const std::uint8_t* bytes, std::size_t count, int giveUpMs) {
    const std::int64_t giveUpAt = nowMs() + giveUpMs;
    while (count > 0) {
        const ssize_t n = ::write(handle_, bytes, count);
        if (n > 0) {
            bytes += n;
            count -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        // The time is checked only after a write that took nothing, and each wait lasts up to 50
        // ms. With giveUpMs 120 and no room, the checks fall at about 0, 50, 100 and 150 ms, and
        // the last one gives up.
        if (nowMs() > giveUpAt) return false;
        pollfd line{handle_, POLLOUT, 0};
        ::poll(&line, 1, 50);
    }
    return true;
}

int pendingInput(int descriptor) {
    int pending = 0;
    return ::ioctl(descriptor, FIONREAD, &pending) == 0 ? pending : 0;
}

void dropInput(int descriptor) {
    ::tcflush(descriptor, TCIFLUSH);
}

bool terminalAnswers(int descriptor) {
    termios tio{};
    return ::tcgetattr(descriptor, &tio) == 0;
}

BytePipe::~BytePipe() {
    for (int& end : ends_) {
        if (end >= 0) ::close(end);
        end = -1;
    }
}

bool BytePipe::open(std::string& error) {
    if (pipe2(ends_, O_NONBLOCK | O_CLOEXEC) == 0) return true;
    error = std::string("pipe: ") + std::strerror(errno);
    return false;
}

std::size_t BytePipe::read(std::uint8_t* bytes, std::size_t count) {
    const ssize_t n = ::read(ends_[0], bytes, count);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

}  // namespace zarvo
