// SPDX-License-Identifier: GPL-3.0-or-later
// One master on one line: the lock on the port's real device, whatever name leads to it.
#include "platform/port_lock.h"
#include "platform/posix/proc_locks.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include "support/case_name.h"

namespace zarvo {
namespace {

// Rows: a /proc/locks text and the holder it gives for device 08:02, inode 1234.
struct HolderRow {
    const char* name;
    const char* locks;
    qint64 holder;
};
void PrintTo(const HolderRow& row, std::ostream* os) {
    *os << row.name;
}

class FlockHolder : public ::testing::TestWithParam<HolderRow> {};

TEST_P(FlockHolder, IsReadFromTheLineOfTheDevicesInode) {
    EXPECT_EQ(posix::flockHolder(QString::fromLatin1(GetParam().locks), makedev(8, 2), 1234),
              GetParam().holder);
}

INSTANTIATE_TEST_SUITE_P(
    ProcLocks, FlockHolder,
    ::testing::Values(
        HolderRow{"theOnlyLock", "1: FLOCK  ADVISORY  WRITE 4711 08:02:1234 0 EOF\n", 4711},
        HolderRow{"amongOthers",
                  "1: POSIX  ADVISORY  WRITE 99 08:02:1234 0 EOF\n"
                  "2: FLOCK  ADVISORY  WRITE 100 08:02:12345 0 EOF\n"
                  "3: FLOCK  ADVISORY  WRITE 101 00:05:1234 0 EOF\n"
                  "4: FLOCK  ADVISORY  WRITE 4712 08:02:1234 0 EOF\n",
                  4712},
        HolderRow{"waiterSkipped",
                  "1: FLOCK  ADVISORY  WRITE 4713 08:02:1234 0 EOF\n"
                  "1: -> FLOCK  ADVISORY  WRITE 555 08:02:1234 0 EOF\n",
                  4713},
        HolderRow{"hexDeviceNumbers", "7: FLOCK  ADVISORY  WRITE 31 08:02:1234 0 EOF", 31},
        HolderRow{"noLockOfTheDevice", "1: FLOCK  ADVISORY  WRITE 7 08:03:1234 0 EOF\n", 0},
        HolderRow{"empty", "", 0}),
    test::CaseName());

class PortLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        device = dir.filePath("ttyUSB0");
        QFile file(device);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        alias = dir.filePath("usb-FTDI_USB-RS485_Cable-if00-port0");
        ASSERT_TRUE(QFile::link(device, alias));
    }
    void TearDown() override {
        if (holder > 0) {
            ::kill(holder, SIGKILL);
            ::waitpid(holder, nullptr, 0);
        }
    }
    // Another process takes the lock on `path` and keeps it until it is killed.
    void lockInAnotherProcess(const QString& path) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const QByteArray name = QFile::encodeName(path);
        holder = ::fork();
        ASSERT_GE(holder, 0);
        if (holder == 0) {
            const int fd = ::open(name.constData(), O_RDWR);
            const char ok = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
            [[maybe_unused]] const ssize_t n = ::write(ready[1], &ok, 1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char ok = 0;
        ASSERT_EQ(::read(ready[0], &ok, 1), 1);
        ::close(ready[0]);
        ASSERT_EQ(ok, 'y');
    }

    QTemporaryDir dir;
    QString device, alias;
    pid_t holder = -1;
};

TEST_F(PortLockTest, RealDeviceFollowsSymlinksAndTakesBareNamesInDev) {
    EXPECT_EQ(PortLock::realDevice(alias), device);
    EXPECT_EQ(PortLock::realDevice(device), device);
    EXPECT_EQ(PortLock::realDevice("/no/such/port"), "/no/such/port");
    EXPECT_EQ(PortLock::realDevice("null"), "/dev/null");
}

TEST_F(PortLockTest, SecondHolderUnderAnotherNameIsRefusedUntilTheFirstReleases) {
    PortLock first;
    ASSERT_TRUE(first.acquire(alias)) << first.reason().toStdString();
    EXPECT_EQ(first.device(), device);
    PortLock second;
    EXPECT_FALSE(second.acquire(device));
    EXPECT_EQ(second.holderPid(), ::getpid());
    EXPECT_EQ(second.reason(), PortLock::busyReason(device, ::getpid()));
    first.release();
    EXPECT_TRUE(second.acquire(device)) << second.reason().toStdString();
}

TEST_F(PortLockTest, LockOfAnotherProcessNamesItAndGoesWithIt) {
    lockInAnotherProcess(device);
    if (HasFatalFailure()) return;
    PortLock lock;
    EXPECT_FALSE(lock.acquire(alias));
    EXPECT_EQ(lock.holderPid(), holder);
    EXPECT_EQ(lock.reason().toStdString(),
              QStringLiteral("Порт %1 занят другой программой (процесс %2)")
                  .arg(device)
                  .arg(holder)
                  .toStdString());
    // The holder ends without releasing anything: its lock ends with it.
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    holder = -1;
    EXPECT_TRUE(lock.acquire(alias)) << lock.reason().toStdString();
}

// The process that took the lock forks and ends; its child keeps the locked file open, so the
// lock stays, and /proc/locks still gives the number of the one that took it. The message names
// the live child, whether the ended parent was reaped or is still a zombie.
// How the process that took the lock ended: waited for by its parent, or left a zombie.
struct TakerEnd {
    const char* name;
    bool reaped;
};

class ForkedHolder : public ::testing::TestWithParam<TakerEnd> {
protected:
    void TearDown() override {
        if (child > 0) ::kill(child, SIGKILL);
        if (parent > 0) ::waitpid(parent, nullptr, 0);
    }

    QTemporaryDir dir;
    pid_t parent = -1;
    pid_t child = -1;
};

TEST_P(ForkedHolder, NamesTheLiveChildNotTheEndedTaker) {
    const bool reaped = GetParam().reaped;
    const QString device = dir.filePath("ttyUSB0");
    QFile file(device);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const QByteArray name = QFile::encodeName(device);
    parent = ::fork();
    ASSERT_GE(parent, 0);
    if (parent == 0) {
        const int fd = ::open(name.constData(), O_RDWR);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            const pid_t self = ::getpid();
            [[maybe_unused]] const ssize_t n = ::write(ready[1], &self, sizeof self);
            for (;;) ::pause();
        }
        ::_exit(grandchild > 0 ? 0 : 1);
    }
    ::close(ready[1]);
    ASSERT_EQ(::read(ready[0], &child, sizeof child), static_cast<ssize_t>(sizeof child));
    ::close(ready[0]);
    if (reaped) {
        int status = 0;
        ASSERT_EQ(::waitpid(parent, &status, 0), parent);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        parent = -1;
    } else {
        siginfo_t info{};
        // Ended but left a zombie: waited for without reaping.
        ASSERT_EQ(::waitid(P_PID, parent, &info, WEXITED | WNOWAIT), 0);
    }

    PortLock lock;
    EXPECT_FALSE(lock.acquire(device));
    EXPECT_EQ(lock.holderPid(), child);
    EXPECT_EQ(lock.reason().toStdString(), PortLock::busyReason(device, child).toStdString());
}

INSTANTIATE_TEST_SUITE_P(TakerEnded, ForkedHolder,
                         ::testing::Values(TakerEnd{"reaped", true}, TakerEnd{"zombie", false}),
                         test::CaseName());

TEST_F(PortLockTest, DeviceThatCannotBeOpenedIsNamedInRussian) {
    PortLock lock;
    EXPECT_FALSE(lock.acquire(dir.filePath("ttyUSB9")));
    EXPECT_EQ(lock.reason().toStdString(), "нет такого порта");
    EXPECT_EQ(lock.holderPid(), 0);
}

}  // namespace
}  // namespace zarvo
