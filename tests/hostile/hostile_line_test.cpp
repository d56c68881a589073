// SPDX-License-Identifier: GPL-3.0-or-later
// The real window on a pseudo-terminal whose far end is a hostile peer: random bytes for each
// request, a flood of bytes regardless of requests, good-CRC frames of the wrong length,
// address and function, replies cut off halfway, then a normal controller. Nothing may crash,
// no write may go out (the operator touches nothing), the link lamp must be green again
// within three intervals of the peer turning normal, and the memory must not grow.
//
// Each hostile phase lasts ZARVO_HOSTILE_SECONDS (default 1); run by hand with a larger value
// for a longer test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <random>
#include <thread>

#include "link/frames.h"
#include "support/fake_dialogs.h"
#include "support/frame_bytes.h"
#include "support/pty_pair.h"
#include "ui/app/zarvo_app.h"
#include "ui/widgets/lamp.h"

namespace zarvo {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr int INTERVAL_MS = 500;

enum class Mode { Random, Flood, WrongFrames, CutOff, Normal };

const char* nameOf(Mode mode) {
    static const char* const names[] = {"random bytes", "flood", "wrong frames", "cut off",
                                        "normal"};
    return names[static_cast<int>(mode)];
}

// The far end of the line, served from a thread of its own.
class HostilePeer {
public:
    explicit HostilePeer(const QString& device) {
        fd_ = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd_ >= 0) thread_ = std::thread([this] { serve(); });
        setRegisterValue(regs_, 85, 3);
        setRegisterValue(regs_, 86, 0x0305);
        setRegisterValue(regs_, 80, 0x0105);  // a value the window cannot show
        setRegisterValue(regs_, 96, 0xF801);  // mask bits without a box
    }
    ~HostilePeer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    void setMode(Mode mode) { mode_ = mode; }
    int writesReceived() const { return writes_; }
    int requestsReceived() const { return requests_; }

private:
    void serve() {
        Bytes in;
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            ::poll(&p, 1, 5);
            std::uint8_t chunk[512];
            const ssize_t got = ::read(fd_, chunk, sizeof chunk);
            if (got > 0) in.insert(in.end(), chunk, chunk + got);
            if (mode_ == Mode::Flood) send(randomBytes(500));  // up to about 100 kB/s
            while (in.size() >= 8) {
                const Bytes request(in.begin(), in.begin() + 8);
                if (!validRequest(request)) {
                    in.erase(in.begin());
                    continue;
                }
                in.erase(in.begin(), in.begin() + 8);
                ++requests_;
                if (request[1] == 6) ++writes_;
                answer(request);
            }
        }
    }

    static bool validRequest(const Bytes& r) {
        const Crc crc = CalcCrc(r.data(), 6);
        return (r[1] == 3 || r[1] == 6) && crc.low == r[6] && crc.high == r[7];
    }

    void answer(const Bytes& request) {
        const Bytes good = normalReply(request);
        switch (mode_.load()) {
            case Mode::Random:
                send(randomBytes(static_cast<int>(rng_() % 300)));
                break;
            case Mode::Flood:
                break;
            case Mode::WrongFrames: {
                Bytes frame = good;
                frame.resize(frame.size() - 2);
                switch (rng_() % 3) {
                    case 0:  // a byte count that does not match the request
                        frame.resize(3 + 2 * (rng_() % 120));
                        frame[2] = static_cast<std::uint8_t>(frame.size() - 3);
                        break;
                    case 1:
                        frame[0] = static_cast<std::uint8_t>(2 + rng_() % 250);
                        break;
                    default:
                        frame[1] = static_cast<std::uint8_t>(rng_() % 2 ? 4 : 16);
                        break;
                }
                send(test::withCrc(frame));
                break;
            }
            case Mode::CutOff:
                send(Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2)));
                break;
            case Mode::Normal:
                send(good);
                break;
        }
    }

    Bytes normalReply(const Bytes& request) const {
        if (request[1] == 6) return request;
        const int count = std::min(request[4] << 8 | request[5], 116);
        Bytes reply{request[0], 3, static_cast<std::uint8_t>(2 * count)};
        reply.insert(reply.end(), regs_.begin(), regs_.begin() + 2 * count);
        return test::withCrc(reply);
    }

    Bytes randomBytes(int count) {
        Bytes b(static_cast<std::size_t>(count));
        for (auto& x : b) x = static_cast<std::uint8_t>(rng_());
        return b;
    }

    void send(const Bytes& bytes) {
        // A full pty buffer drops the rest, as a line without flow control would.
        if (!bytes.empty()) (void)!::write(fd_, bytes.data(), bytes.size());
    }

    int fd_ = -1;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<Mode> mode_{Mode::Random};
    std::atomic<int> writes_{0};
    std::atomic<int> requests_{0};
    std::mt19937 rng_{20260101};
    Image regs_{};
};

void pump(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

long residentKilobytes() {
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int phaseMs() {
    const int seconds = qEnvironmentVariableIntValue("ZARVO_HOSTILE_SECONDS");
    return 1000 * (seconds > 0 ? seconds : 1);
}

TEST(HostileLine, NoCrashNoWriteAndTheLinkComesBackWithinThreeIntervals) {
    test::PtyPair pty;
    ASSERT_TRUE(pty.ready());
    HostilePeer peer(pty.far);
    ASSERT_TRUE(peer.ok());
    test::FakeDialogs dialogs;
    ZarvoApp app(dialogs, QStringList{pty.near});
    app.window().show();
    app.start();
    Lamp* online = app.window().CTRL->ONLINE;

    long rssAtStart = 0;
    for (int round = 0; round < 2; ++round) {
        for (Mode mode : {Mode::Random, Mode::Flood, Mode::WrongFrames, Mode::CutOff}) {
            SCOPED_TRACE(nameOf(mode));
            peer.setMode(mode);
            pump(phaseMs());
            peer.setMode(Mode::Normal);
            QElapsedTimer normal;
            normal.start();
            while (online->color() != LampColor::Green && normal.elapsed() < 10 * INTERVAL_MS)
                pump(10);
            EXPECT_EQ(online->color(), LampColor::Green);
            EXPECT_LE(normal.elapsed(), 3 * INTERVAL_MS);
            pump(INTERVAL_MS);
        }
        // The first round warms every cache up; the second must not need more memory.
        if (round == 0) rssAtStart = residentKilobytes();
    }
    EXPECT_LT(residentKilobytes() - rssAtStart, 16 * 1024) << "kB grown in the second round";
    EXPECT_EQ(peer.writesReceived(), 0);
    EXPECT_GT(peer.requestsReceived(), 10);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(app.exchange().isSending()) << "the port stayed open";
}

}  // namespace
}  // namespace zarvo
