// SPDX-License-Identifier: GPL-3.0-or-later
// The window as a program of its own, started as a child process on a socat line: what other
// programs do to it (a stop signal, a second master on the same device, a trace reader that
// goes away) neither kills it nor hangs it, and a stop closes it as its close button does.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "link/port_session.h"
#include "link/serial_port.h"
#include "platform/port_lock.h"
#include "platform/posix/proc_locks.h"
#include "support/case_name.h"
#include "support/child_process.h"
#include "support/fake_dialogs.h"
#include "support/pty_pair.h"
#include "support/wait.h"
#include "ui/app/zarvo_app.h"
#include "ui/operator/exchange_messages.h"

namespace zarvo::test {
namespace {

constexpr int INTERVAL_MS = 500;
constexpr int START_MS = 15000;  // the window's start on a loaded machine

// The process holding the flock on `device`, from /proc/locks; 0 for none.
qint64 lockHolder(const QString& device) {
    struct stat st {};
    if (::stat(QFile::encodeName(device).constData(), &st) != 0) return 0;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly)) return 0;
    return posix::flockHolder(QString::fromLatin1(locks.readAll()), st.st_dev, st.st_ino);
}

class WindowProcess : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(pair.ready()) << "socat did not make the pty pair: " << pair.output();
        device = PortLock::realDevice(pair.near);
        ASSERT_NE(device, pair.near) << "the line's near end is a symlink to its pty";
    }
    void TearDown() override { stopChild(window); }

    // Starts the window on the line's near end (a symlink) with `extra` arguments, and waits
    // until it holds the port.
    void startWindow(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> argv{ZARVO_APP_PATH, "--port", pair.near.toStdString()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        window = spawnChild(argv, outputPath());
        ASSERT_GT(window, 0);
        ASSERT_TRUE(waitWithoutEvents([&] { return lockHolder(device) == window; }, START_MS))
            << "the window does not hold " << device.toStdString() << ": " << output();
    }
    std::string outputPath() const { return dir.filePath("window.out").toStdString(); }
    std::string output() const { return readTextFile(outputPath()); }
    // Waits for the window to end; its wait status, or -1 when it still runs.
    int waitForEnd(int ms) {
        int status = -1;
        const pid_t pid = window;
        if (!waitWithoutEvents([&] { return childReaped(window, &status); }, ms)) return -1;
        EXPECT_EQ(window, -1) << "pid " << pid << " reaped";
        return status;
    }
    bool portFree() {
        SerialPort port;
        port.setPortName(device);
        const bool opened = port.open();
        port.close();
        return opened;
    }

    QTemporaryDir dir;
    PtyPair pair;
    QString device;
    pid_t window = -1;
};

struct SignalRow {
    const char* name;
    int signal;
};
void PrintTo(const SignalRow& row, std::ostream* os) {
    *os << row.name;
}

class StopSignal : public WindowProcess, public ::testing::WithParamInterface<SignalRow> {};

TEST_P(StopSignal, ClosesTheWindowFreesThePortAndExitsWithZero) {
    startWindow();
    if (HasFatalFailure()) return;
    EXPECT_FALSE(portFree()) << "the window holds the port";
    ASSERT_EQ(::kill(window, GetParam().signal), 0);
    const int status = waitForEnd(10000);
    ASSERT_NE(status, -1) << "the window still runs: " << output();
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << ": " << output();
    EXPECT_EQ(WEXITSTATUS(status), 0) << output();
    EXPECT_EQ(lockHolder(device), 0);
    EXPECT_TRUE(portFree()) << "the port is closed and unlocked";
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal,
                         ::testing::Values(SignalRow{"SIGTERM", SIGTERM},
                                           SignalRow{"SIGINT", SIGINT},
                                           SignalRow{"SIGHUP", SIGHUP}),
                         CaseName());

TEST_F(WindowProcess, SecondMasterOnTheRealDeviceIsRefusedWithTheHoldersPid) {
    startWindow();
    if (HasFatalFailure()) return;
    const QString busy =
        QStringLiteral("Порт %1 занят другой программой (процесс %2)").arg(device).arg(window);
    SerialPort port;
    port.setPortName(device);
    EXPECT_FALSE(port.open());
    EXPECT_EQ(port.lastFailure().port, device);
    EXPECT_EQ(port.lastFailure().reason.toStdString(), busy.toStdString());

    // A second window on the same device: one box, the holder named in it.
    FakeDialogs dialogs;
    auto second = std::make_unique<ZarvoApp>(dialogs, QStringList{device});
    second->window().show();
    second->start();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0],
              std::make_pair(MessageKind::Error, QString::fromUtf8(PORT_ERROR_TEXT)));
    EXPECT_EQ(dialogs.informativeTexts[0].toStdString(),
              (busy + QLatin1Char('\n') + QString::fromUtf8(PORT_REOPEN_TEXT)).toStdString());
    EXPECT_FALSE(second->exchange().isSending());

    // The first window dies without closing anything: its lock goes with it, the second
    // window takes the port, polls, and its box closes by itself.
    ::kill(window, SIGKILL);
    ASSERT_NE(waitForEnd(5000), -1);
    ASSERT_TRUE(waitUntil([&] { return second->exchange().isSending(); },
                          3 * PortSession::RETRY_MS + INTERVAL_MS));
    EXPECT_EQ(lockHolder(device), ::getpid());
    EXPECT_EQ(dialogs.closedMessages, QStringList{QString::fromUtf8(PORT_ERROR_TEXT)});
    EXPECT_EQ(dialogs.messages.size(), 1u) << "no second box";
}

TEST_F(WindowProcess, TraceIntoAPipeWithoutAReaderIsRefusedAtOnce) {
    const QString fifo = dir.filePath("trace.fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess zarvo;
    zarvo.start(QStringLiteral(ZARVO_APP_PATH), {QStringLiteral("--trace"), fifo});
    ASSERT_TRUE(zarvo.waitForFinished(START_MS)) << "the start waits for a reader";
    EXPECT_EQ(zarvo.exitCode(), 2);
    const QString error = QString::fromLocal8Bit(zarvo.readAllStandardError());
    EXPECT_TRUE(error.contains(fifo + QStringLiteral(": у канала нет читающей стороны")))
        << error.toStdString();
}

TEST_F(WindowProcess, TraceReaderGoingAwayEndsTheTraceNotTheWindow) {
    const QString fifo = dir.filePath("trace.fifo");
    const QByteArray fifoName = QFile::encodeName(fifo);
    ASSERT_EQ(::mkfifo(fifoName.constData(), 0600), 0);
    // Not inherited by the window: it would be a reader of its own trace.
    const int reader = ::open(fifoName.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    startWindow({"--trace", fifo.toStdString()});
    if (HasFatalFailure()) {
        ::close(reader);
        return;
    }
    // The first exchange's line (no controller: "нет ответа"), then the reader goes.
    std::string traced;
    waitWithoutEvents(
        [&] {
            char buffer[512];
            const ssize_t n = ::read(reader, buffer, sizeof buffer);
            if (n > 0) traced.append(buffer, static_cast<std::size_t>(n));
            return traced.find('\n') != std::string::npos;
        },
        6 * INTERVAL_MS);
    ::close(reader);
    EXPECT_NE(traced.find(" TX 01 03 00 00 00 60 45 E2"), std::string::npos) << traced;

    const std::string note = "zarvo: Трассировка в " + fifo.toStdString() +
                             " остановлена: читающая сторона канала закрылась\n";
    EXPECT_TRUE(waitWithoutEvents([&] { return output().find(note) != std::string::npos; },
                                  6 * INTERVAL_MS))
        << output();
    EXPECT_EQ(waitForEnd(4 * INTERVAL_MS), -1) << "the window lives on: " << output();
    EXPECT_EQ(lockHolder(device), window) << "and keeps its port";
    ASSERT_EQ(::kill(window, SIGTERM), 0);
    const int status = waitForEnd(10000);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output();
}

TEST_F(WindowProcess, TraceOnAFullDiskEndsWithANoteWhileTheExchangeGoesOn) {
    FakeDialogs dialogs;
    ZarvoApp app(dialogs, QStringList{pair.near});
    auto trace = std::make_unique<TraceFile>();
    QString error;
    ASSERT_TRUE(trace->open(QStringLiteral("/dev/full"), error)) << error.toStdString();
    app.diagnostics().setTrace(std::move(trace));
    app.window().show();
    app.start();
    LinkStatusBar& bar = app.diagnostics().statusBar();
    ASSERT_TRUE(waitUntil([&] { return !bar.traceNote().isEmpty(); }, 6 * INTERVAL_MS));
    EXPECT_EQ(bar.traceNote().toStdString(),
              "Трассировка в /dev/full остановлена: нет места на диске");
    const int requests = bar.counts().requests;
    EXPECT_TRUE(waitUntil([&] { return bar.counts().requests >= requests + 2; }, 6 * INTERVAL_MS))
        << "the exchange goes on";
    EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
}  // namespace zarvo::test
