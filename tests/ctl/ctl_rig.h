// SPDX-License-Identifier: GPL-3.0-or-later
// zarvoctl as a process, and the lines the tests run it on.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

#include "image/register_image.h"
#include "support/sim_line.h"

namespace zarvo::test {

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

inline QProcess* start(const QStringList& args) {
    auto* process = new QProcess;
    process->start(QStringLiteral(ZARVO_CTL_PATH), args);
    process->waitForStarted();
    return process;
}

inline Outcome finish(QProcess* process) {
    process->waitForFinished(120000);
    Outcome o{process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1,
              QString::fromUtf8(process->readAllStandardOutput()),
              QString::fromUtf8(process->readAllStandardError())};
    delete process;
    return o;
}

inline Outcome ctl(const QString& port, QStringList args) {
    return finish(start(QStringList{"--port", port} + args));
}

// zarvoctl with `input` on its standard input.
inline Outcome ctlWithInput(const QString& port, const QStringList& args, const QByteArray& input) {
    auto* process = new QProcess;
    process->start(QStringLiteral(ZARVO_CTL_PATH), QStringList{"--port", port} + args);
    process->waitForStarted();
    process->write(input);
    process->closeWriteChannel();
    return finish(process);
}

inline int writesLogged(const SimLine& line) {
    int writes = 0;
    for (const std::string& request : line.requests()) writes += request.compare(3, 2, "06") == 0;
    return writes;
}

inline Image fileImage(const QString& path) {
    Image image{};
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.size(), IMAGE_SIZE);
    std::copy_n(bytes.constData(), std::min<qsizetype>(bytes.size(), IMAGE_SIZE), image.begin());
    return image;
}

inline void writeImage(const QString& path, const Image& image) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(image.data()), IMAGE_SIZE);
}

// A line that passes bytes only while the master's side is set to `baud` and the character
// frame `parity` ('N', 'E', 'O') and `stopBits`, as a real line carries nothing readable at
// another speed or frame (a pty pair passes bytes at any). The master opens `link`; its pty's
// settings are read on the pty's other side before every byte is passed on to `far` (the
// simulator's line) or back.
class SpeedGate {
public:
    SpeedGate(const std::string& far, int baud, const QString& link, char parity = 'N',
              int stopBits = 1)
        : link_(link), parity_(parity), stopBits_(stopBits) {
        int slave = -1;
        if (::openpty(&master_, &slave, nullptr, nullptr, nullptr) != 0) return;
        // Held open, so that the master's side exists between the program's opens; raw, so
        // that nothing is echoed before the program sets it.
        termios tio{};
        ::tcgetattr(slave, &tio);
        ::cfmakeraw(&tio);
        ::cfsetspeed(&tio, B50);
        ::tcsetattr(slave, TCSANOW, &tio);
        slave_ = slave;
        QFile::link(QString::fromLocal8Bit(::ttyname(slave)), link_);
        far_ = ::open(far.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        termios farTio{};
        ::tcgetattr(far_, &farTio);
        ::cfmakeraw(&farTio);
        ::tcsetattr(far_, TCSANOW, &farTio);
        speed_ = baud == 19200 ? B19200 : baud == 9600 ? B9600 : B4800;
        relay_ = std::thread([this] { run(); });
    }
    ~SpeedGate() {
        stop_ = true;
        if (relay_.joinable()) relay_.join();
        for (int fd : {master_, slave_, far_})
            if (fd >= 0) ::close(fd);
        QFile::remove(link_);
    }

private:
    bool matching() const {
        termios tio{};
        if (::tcgetattr(master_, &tio) != 0 || ::cfgetospeed(&tio) != speed_) return false;
        // A pty clears PARENB of its own accord; the parity check asked of the input and the
        // odd flag stay, and say which parity the master set.
        const char parity = !(tio.c_iflag & INPCK) ? 'N' : (tio.c_cflag & PARODD) ? 'O' : 'E';
        return parity == parity_ && ((tio.c_cflag & CSTOPB) ? 2 : 1) == stopBits_;
    }
    void run() {
        while (!stop_) {
            pollfd fds[2] = {{master_, POLLIN, 0}, {far_, POLLIN, 0}};
            if (::poll(fds, 2, 5) <= 0) continue;
            std::uint8_t buffer[512];
            for (int i = 0; i < 2; ++i) {
                if (!(fds[i].revents & POLLIN)) continue;
                const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0 && matching()) (void)!::write(i == 0 ? far_ : master_, buffer, n);
            }
        }
    }

    QString link_;
    char parity_;
    int stopBits_;
    int master_ = -1, slave_ = -1, far_ = -1;
    speed_t speed_ = B0;
    std::atomic<bool> stop_{false};
    std::thread relay_;
};

}  // namespace zarvo::test
