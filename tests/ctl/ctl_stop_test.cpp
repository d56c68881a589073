// SPDX-License-Identifier: GPL-3.0-or-later
// A signal in the middle of zarvoctl's write or set: the request in flight is finished, the
// registers left are named, the exit code is the shell's for the signal, the port is free.
#include <gtest/gtest.h>

#include <QDir>
#include <csignal>

#include "ctl_rig.h"
#include "dat/dat_meaning.h"
#include "platform/port_lock.h"
#include "support/case_name.h"
#include "support/wait.h"

namespace zarvo::test {
namespace {

struct SignalCase {
    const char* name;
    int signal;
    int exitCode;
};
void PrintTo(const SignalCase& c, std::ostream* os) {
    *os << c.name;
}

// The registers the write changes, in the order it sends them: every module's delays.
std::vector<int> plannedRegisters() {
    std::vector<int> regs;
    for (int k = 0; k < MODULE_COUNT; ++k)
        for (int reg : {DELAY_ON_1(k), DELAY_OFF_1(k), DELAY_ON_2(k), DELAY_OFF_2(k)})
            regs.push_back(reg);
    std::sort(regs.begin(), regs.end());
    return regs;
}

class CtlStop : public ::testing::TestWithParam<SignalCase> {};

TEST_P(CtlStop, WriteFinishesTheRegisterInFlightAndNamesTheRest) {
    // Each reply 100 ms late: the write of 40 registers takes seconds, the signal lands in it.
    SimLine line(ZARVO_SIM_PATH, {"--seed", "3", "--late", "100"});
    ASSERT_TRUE(line.ok()) << line.error();
    const QString port = QString::fromStdString(line.appPort());
    const QDir dir(QString::fromStdString(line.directory()));
    ASSERT_EQ(ctl(port, {"read", "-o", dir.filePath("before.dat")}).exitCode, 0);
    const Image before = fileImage(dir.filePath("before.dat"));
    Image wanted = before;
    const std::vector<int> planned = plannedRegisters();
    for (int reg : planned)
        setRegisterValue(wanted, reg, static_cast<std::uint16_t>(registerValue(before, reg) ^ 5));
    writeImage(dir.filePath("wanted.dat"), wanted);

    QProcess* write =
        start({"--port", port, "--timeout", "3000", "write", dir.filePath("wanted.dat"), "--yes"});
    ASSERT_TRUE(waitWithoutEvents([&] { return writesLogged(line) >= 3; }, 30000));
    ::kill(static_cast<pid_t>(write->processId()), GetParam().signal);
    const Outcome w = finish(write);
    EXPECT_EQ(w.exitCode, GetParam().exitCode) << w.err.toStdString();

    // Every write that reached the controller was answered and counted; no other was sent.
    const int sent = writesLogged(line);
    ASSERT_GE(sent, 3);
    ASSERT_LT(sent, static_cast<int>(planned.size())) << w.err.toStdString();
    EXPECT_TRUE(w.err.contains(
        QStringLiteral("прервано: записано %1 из %2; не записаны: ").arg(sent).arg(planned.size())))
        << w.err.toStdString();
    EXPECT_FALSE(w.out.contains(QStringLiteral("Проверка"))) << w.out.toStdString();

    // The port is free again, and the controller holds exactly the registers said written.
    PortLock lock;
    EXPECT_TRUE(lock.acquire(port)) << lock.reason().toStdString();
    lock.release();
    ASSERT_EQ(ctl(port, {"read", "-o", dir.filePath("after.dat")}).exitCode, 0);
    const Image after = fileImage(dir.filePath("after.dat"));
    for (std::size_t i = 0; i < planned.size(); ++i) {
        const int reg = planned[i];
        const bool written = static_cast<int>(i) < sent;
        const QString named = QStringLiteral("%1 (%2)").arg(reg).arg(dat::registerMeaning(reg));
        EXPECT_EQ(registerValue(after, reg), registerValue(written ? wanted : before, reg))
            << "register " << reg;
        EXPECT_EQ(w.err.contains(named), !written) << named.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, CtlStop,
                         ::testing::Values(SignalCase{"sigint", SIGINT, 130},
                                           SignalCase{"sigterm", SIGTERM, 143},
                                           SignalCase{"sighup", SIGHUP, 129}),
                         test::CaseName());

// A set whose read of the map is under way when the signal comes writes nothing.
TEST(CtlStopSet, SignalBeforeTheWriteWritesNothing) {
    SimLine line(ZARVO_SIM_PATH, {"--late", "1500"});
    ASSERT_TRUE(line.ok()) << line.error();
    const QString port = QString::fromStdString(line.appPort());
    QProcess* set = start({"--port", port, "--timeout", "5000", "set", "TD1_0", "42"});
    ASSERT_TRUE(waitWithoutEvents([&] { return !line.requests().empty(); }, 30000));
    ::kill(static_cast<pid_t>(set->processId()), SIGTERM);
    const Outcome s = finish(set);
    EXPECT_EQ(s.exitCode, 143) << s.err.toStdString();
    EXPECT_TRUE(s.err.contains(QStringLiteral("прервано: записано 0 из 1; не записаны: %1 (%2)")
                                   .arg(DELAY_ON_1(0))
                                   .arg(dat::registerMeaning(DELAY_ON_1(0)))))
        << s.err.toStdString();
    EXPECT_EQ(writesLogged(line), 0);
}

// A scan stopped on its way says where, and leaves no probe unanswered for the next program.
TEST(CtlStopScan, SignalStopsTheScanWithTheShellsCode) {
    SimLine line(ZARVO_SIM_PATH, {"--address", "240"});
    ASSERT_TRUE(line.ok()) << line.error();
    QProcess* scan = start({"--port", QString::fromStdString(line.appPort()), "scan", "--bauds",
                            "9600", "--addresses", "1-247"});
    ASSERT_TRUE(waitWithoutEvents([&] { return line.requests().size() >= 5; }, 30000));
    ::kill(static_cast<pid_t>(scan->processId()), SIGINT);
    const Outcome s = finish(scan);
    EXPECT_EQ(s.exitCode, 130) << s.err.toStdString();
    EXPECT_TRUE(s.err.contains(QStringLiteral("прервано: поиск остановлен на 9600 бит/с, адресе ")))
        << s.err.toStdString();
    EXPECT_TRUE(s.out.isEmpty()) << s.out.toStdString();
}

}  // namespace
}  // namespace zarvo::test
