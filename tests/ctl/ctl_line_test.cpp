// SPDX-License-Identifier: GPL-3.0-or-later
// zarvoctl as a user runs it, against the simulated controller on a pty pair: the scan, the
// read against the window's bytes, write and verify, refusals, damaged and dropped replies, a
// pulled line, a second master, and watch against the journal's entries.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>

#include "ctl/ctl_plan.h"
#include "ctl_rig.h"
#include "image/list_items.h"
#include "journal/journal_csv.h"
#include "journal/link_entries.h"
#include "journal/state_changes.h"
#include "link/exchange_line.h"
#include "link/port_errors.h"
#include "platform/port_lock.h"
#include "sim/controller_model.h"
#include "support/case_name.h"
#include "support/exchange_rig.h"
#include "support/sim_line.h"
#include "support/wait.h"

namespace zarvo::test {
namespace {

// Each test starts a simulated controller, points zarvoctl at its port and judges the exit code,
// the text printed and the files left behind. A plain command runs to its end through ctl, while
// start and finish enclose one that the test disturbs as it runs. The simulator's log of requests
// is a second witness, counted or found empty to show what really went over the line. Register
// images pass between tool and test as files, so a test reads, edits and compares them without a
// link of its own. Tests that break or change the line first wait for a sign in that log or in the
// journal that the tool has got far enough.
struct ScanCase {
    const char* name;
    const char* bauds;
    int exitCode;
    const char* found;  // in the output when found
};
void PrintTo(const ScanCase& c, std::ostream* os) {
    *os << c.name;
}

class CtlScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(CtlScan, FindsTheControllerOnlyAtItsAddressAndSpeed) {
    SimLine line(ZARVO_SIM_PATH, {"--address", "23", "--baud", "19200", "--modules", "4"});
    ASSERT_TRUE(line.ok()) << line.error();
    const QString port = QString::fromStdString(line.directory()) + "/gated";
    // A pty carries bytes whatever speed is set on it, so the speed can matter only through this
    // gate. The scan is given the gate's port, not the simulator's own.
    SpeedGate gate(line.appPort(), 19200, port);
    const Outcome r = ctl(port, {"scan", "--bauds", GetParam().bauds, "--addresses", "20-30"});
    EXPECT_EQ(r.exitCode, GetParam().exitCode) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QString::fromUtf8(GetParam().found))) << r.out.toStdString();
}

// Both cases ask addresses 20 to 30, and 23 is among them, so the speeds alone decide. The first
// list begins with a speed the controller doesn't use and must go on to 19200; the second never
// reaches 19200 and ends with 1.
INSTANTIATE_TEST_SUITE_P(
    Speeds, CtlScan,
    ::testing::Values(ScanCase{"found_at_19200", "9600,19200", 0,
                               "адрес 23, 19200 бит/с, прошивка 3.05, модулей 4\n"},
                      ScanCase{"not_at_9600", "9600,4800", 1, ""}),
    test::CaseName());

struct ReadCase {
    const char* name;
    const char* firmware;
};
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class CtlRead : public ::testing::TestWithParam<ReadCase> {};

// The window's exchange polls a controller built from the same settings; its device image,
// without the commands a file never carries, is the file zarvoctl saves.
TEST_P(CtlRead, SavesTheBytesTheWindowSaves) {
    // These settings have to agree with the simulator's arguments below in seed, module count and
    // firmware. The two images come from separate models, and a setting changed on one side only
    // would make their bytes differ.
    sim::ModelSettings settings;
    settings.seed = 21;
    settings.moduleCount = 5;
    // The major version is the high byte and the minor the low one, so 3.05 becomes 0x0305. Just
    // the first character is looked at: another version in the table needs its own value here as
    // well as in the argument.
    settings.firmware = GetParam().firmware[0] == '3' ? 0x0305 : 0x020A;  // 2.10: minor 10
    SimLine line(ZARVO_SIM_PATH,
                 {"--seed", "21", "--modules", "5", "--firmware", GetParam().firmware});
    ASSERT_TRUE(line.ok()) << line.error();
    const QString path = QString::fromStdString(line.directory()) + "/read.dat";
    const Outcome r = ctl(QString::fromStdString(line.appPort()), {"read", "-o", path});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    ExchangeRig rig;
    rig.controller.registers() = sim::ControllerModel(settings).image();
    // The exchange starts without the controller's registers and collects them by polling, so its
    // image is taken after these ten periods, not before.
    rig.steps(10);
    Image expected = rig.exchange.deviceImage();
    setRegisterValue(expected, RUN_CMD_REG, 0);
    setRegisterValue(expected, SERVICE_CMD_REG, 0);
    const Image saved = fileImage(path);
    // The whole file is compared, including the bytes past the shorter map. EXPECT lets the loop
    // go on after a mismatch, so a failure lists each differing byte.
    for (int i = 0; i < IMAGE_SIZE; ++i) EXPECT_EQ(saved[i], expected[i]) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(Firmware, CtlRead,
                         ::testing::Values(ReadCase{"map_116", "3.05"}, ReadCase{"map_96", "2.10"}),
                         test::CaseName());

// Registers a file changes: delays of every module and a few common and mask registers.
std::vector<int> changedRegisters() {
    // The length of this list is the number of writes the test expects, so a register must not
    // appear twice and none may be a command, which write would leave out.
    std::vector<int> regs;
    for (int k = 0; k < MODULE_COUNT; ++k) regs.push_back(DELAY_ON_1(k));
    regs.push_back(PANEL_REG);
    regs.push_back(START_MASK_REG(4));
    return regs;
}

struct WriteCase {
    const char* name;
    // Added after the fixed seed, so each case starts from the same register contents and differs
    // only in how the line or the controller behaves.
    std::vector<std::string> simArgs;
    int exitCode;
    int refused;  // the register the controller refuses, -1 for none
    // Whether the log must show more requests than an undisturbed run needs. It is separate from
    // the exit code: lost replies that are asked for again still end with 0.
    bool retried;
};
void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class CtlWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(CtlWrite, WritesTheFileAndVerifiesIt) {
    const WriteCase& c = GetParam();
    std::vector<std::string> simArgs{"--seed", "8"};
    simArgs.insert(simArgs.end(), c.simArgs.begin(), c.simArgs.end());
    SimLine line(ZARVO_SIM_PATH, simArgs);
    ASSERT_TRUE(line.ok()) << line.error();
    const QString port = QString::fromStdString(line.appPort());
    const QDir dir(QString::fromStdString(line.directory()));
    // This file serves twice: as the base of the wanted image, and later as the expected content
    // of registers the write must leave alone.
    ASSERT_EQ(ctl(port, {"--timeout", "200", "read", "-o", dir.filePath("before.dat")}).exitCode,
              0);
    Image wanted = fileImage(dir.filePath("before.dat"));
    // Flipping the two lowest bits gives a value that differs from the held one whatever the seed
    // produced, for example 15 becomes 12. Each listed register is therefore a real change and has
    // to be sent.
    for (int reg : changedRegisters())
        setRegisterValue(wanted, reg, static_cast<std::uint16_t>(registerValue(wanted, reg) ^ 3));
    setRegisterValue(wanted, RUN_CMD_REG, CMD_ON);  // a command in a file is never sent
    writeImage(dir.filePath("wanted.dat"), wanted);
    // The log runs on from the simulator's start, so the requests of the read above are taken off
    // the later count.
    const int readsBefore = static_cast<int>(line.requests().size());

    const Outcome w = ctl(port, {"--timeout", "200", "write", dir.filePath("wanted.dat"), "--yes"});
    EXPECT_EQ(w.exitCode, c.exitCode) << w.out.toStdString() << w.err.toStdString();
    // A refusal lowers the first number in the report and not the second: the comparison counts as
    // 1, so with N planned registers the tool must report N - 1 of N.
    const int planned = static_cast<int>(changedRegisters().size());
    EXPECT_TRUE(w.out.contains(QStringLiteral("Записано регистров: %1 из %2")
                                   .arg(planned - (c.refused >= 0))
                                   .arg(planned)))
        << w.out.toStdString();
    if (c.refused >= 0) {
        EXPECT_TRUE(w.err.contains(QStringLiteral("регистр %1 (%2) не записан")
                                       .arg(c.refused)
                                       .arg(dat::registerMeaning(c.refused))))
            << w.err.toStdString();
    }
    // Two reads of the map (before and after), one write per register, and retries.
    const int requests = static_cast<int>(line.requests().size()) - readsBefore;
    // Four requests are allowed for the two reads and one for each planned register. The refused
    // case has to stay within that too, so a refusal is an answer and must not set off a series of
    // repeats.
    EXPECT_EQ(requests > 4 + planned, c.retried) << requests;

    ASSERT_EQ(ctl(port, {"--timeout", "200", "read", "-o", dir.filePath("after.dat")}).exitCode, 0);
    const Image after = fileImage(dir.filePath("after.dat"));
    for (int reg = 0; reg < MAP_116.REG_CNT; ++reg) {
        // The wanted file holds CMD_ON in the run command, yet that register must read back as it
        // did before the write. The same goes for a register the controller refused; the rest must
        // match the file.
        const bool kept = reg == c.refused || isCommandRegister(reg);
        const Image& expected = kept ? fileImage(dir.filePath("before.dat")) : wanted;
        EXPECT_EQ(registerValue(after, reg), registerValue(expected, reg)) << "register " << reg;
    }
    // Verify has to pass over the run command in the file, or the undisturbed case would end with
    // 1. Only the refused register is a difference that counts.
    const Outcome v = ctl(port, {"--timeout", "200", "verify", dir.filePath("wanted.dat")});
    EXPECT_EQ(v.exitCode, c.refused >= 0 ? 1 : 0) << v.out.toStdString();
}

// The simulator keeps its options for its whole life, so dropped and damaged replies also hit the
// reads before and after the write, and those must recover as well. A reply 50 ms late is still
// inside the 200 ms timeout and must not cause a repeat.
INSTANTIATE_TEST_SUITE_P(
    Lines, CtlWrite,
    ::testing::Values(WriteCase{"clean", {}, 0, -1, false},
                      WriteCase{"refused_register",
                                {"--reject-write", std::to_string(DELAY_ON_1(3))},
                                1,
                                DELAY_ON_1(3),
                                false},
                      WriteCase{"dropped_replies", {"--drop-every", "4"}, 0, -1, true},
                      WriteCase{"corrupted_replies", {"--corrupt-every", "3"}, 0, -1, true},
                      WriteCase{"replies_50_ms_late", {"--late", "50"}, 0, -1, false}),
    test::CaseName());

TEST(CtlWriteSafety, WithoutATerminalOnlyWithYes) {
    SimLine line(ZARVO_SIM_PATH, {});
    ASSERT_TRUE(line.ok()) << line.error();
    const QDir dir(QString::fromStdString(line.directory()));
    Image wanted{};
    setRegisterValue(wanted, DELAY_ON_1(0), 7);
    writeImage(dir.filePath("wanted.dat"), wanted);
    const Outcome w =
        ctl(QString::fromStdString(line.appPort()), {"write", dir.filePath("wanted.dat")});
    EXPECT_EQ(w.exitCode, 2);
    EXPECT_TRUE(w.err.contains("--yes")) << w.err.toStdString();
    EXPECT_EQ(writesLogged(line), 0);
    // Not even a read may have gone out: the missing consent is noticed before the controller is
    // asked anything.
    EXPECT_TRUE(line.requests().empty());
}

TEST(CtlLine, PulledLineEndsTheWriteWithExit2AndSaysSo) {
    // Holding back each reply by 100 ms stretches the write, which leaves time to pull the line
    // while registers are still waiting.
    SimLine line(ZARVO_SIM_PATH, {"--late", "100"});
    ASSERT_TRUE(line.ok()) << line.error();
    const QString port = QString::fromStdString(line.appPort());
    const QDir dir(QString::fromStdString(line.directory()));
    Image wanted{};
    ASSERT_EQ(ctl(port, {"read", "-o", dir.filePath("wanted.dat")}).exitCode, 0);
    wanted = fileImage(dir.filePath("wanted.dat"));
    // One delay per module is set, 1000 for module 0, 1001 for module 1 and so on, so that work
    // remains after the second write.
    for (int k = 0; k < MODULE_COUNT; ++k)
        setRegisterValue(wanted, DELAY_OFF_1(k), static_cast<std::uint16_t>(1000 + k));
    writeImage(dir.filePath("wanted.dat"), wanted);

    QProcess* write = start({"--port", port, "write", dir.filePath("wanted.dat"), "--yes"});
    // Two logged writes prove that the line goes away in the middle of the job. Pulled earlier, it
    // would test a failed opening or a failed read instead.
    ASSERT_TRUE(waitWithoutEvents([&] { return writesLogged(line) >= 2; }, 10000));
    line.pullCable();
    const Outcome w = finish(write);
    EXPECT_EQ(w.exitCode, 2);
    EXPECT_TRUE(w.err.contains(QStringLiteral("порт пропал"))) << w.err.toStdString();
    // The message also has to say how much was written, because the controller is left with part
    // of the file.
    EXPECT_TRUE(w.err.contains(QStringLiteral("записано "))) << w.err.toStdString();

    // With the line gone, a fresh run fails at opening the port, so it must say that there is no
    // such port rather than that the port was lost.
    const Outcome again = ctl(port, {"read"});
    EXPECT_EQ(again.exitCode, 2);
    EXPECT_TRUE(again.err.contains(QStringLiteral("такого порта нет"))) << again.err.toStdString();
}

TEST(CtlLine, SecondMasterOnThePortIsRefused) {
    SimLine line(ZARVO_SIM_PATH, {});
    ASSERT_TRUE(line.ok()) << line.error();
    const QString port = QString::fromStdString(line.appPort());
    PortLock window;  // what the window holds while its port is open
    ASSERT_TRUE(window.acquire(port)) << window.reason().toStdString();
    const Outcome r = ctl(port, {"read"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("занят другой программой"))) << r.err.toStdString();
    // The refusal must come before the first byte, since two masters talking on one serial line
    // would spoil each other's frames.
    EXPECT_TRUE(line.requests().empty());
    // The same port works as soon as the lock is given up, which shows that the lock alone caused
    // the refusal.
    window.release();
    EXPECT_EQ(ctl(port, {"get", "TD1_0"}).exitCode, 0);
}

// A journal's CSV file as it stands; a file not yet written is no journal yet.
JournalRead journalOf(const QString& path) {
    QFile file(path);
    // The error text makes entriesOf fail on a missing file, while the waiting loops look at the
    // entries alone, see none and try again.
    if (!file.open(QIODevice::ReadOnly)) return {{}, QStringLiteral("no file"), {}};
    return parseJournal(QString::fromUtf8(file.readAll()));
}

// The entries of a journal written to its end.
std::vector<JournalEntry> entriesOf(const QString& path) {
    const JournalRead read = journalOf(path);
    EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    return read.entries;
}

// Watch against the simulator: each entry it prints and keeps is the journal core's for what
// the controller did (its identity, a change of its registers, an outage and the return), the
// CSV is the window's, and Ctrl+C ends it with 0 and every entry written.
TEST(CtlWatch, PrintsAndKeepsTheJournalsEntriesAndStopsOnCtrlC) {
    sim::ModelSettings settings;
    settings.moduleCount = 4;
    Image first = sim::ControllerModel(settings).image();
    setRegisterValue(first, SERVICE_CMD_REG, 0);  // as the simulator serves a file
    // The second image is a copy, so the assignments below are the full difference between the two
    // states the simulator serves.
    Image second = first;
    setRegisterValue(second, INPUT_REG(1), INPUT_BIT(0) | INPUT_BIT(2));
    setRegisterValue(second, OUTPUT_REG(1), OUTPUT_BIT(0));
    setRegisterValue(second, FAULT_REG(3), 0x0001);
    setRegisterValue(second, DELAY_ON_1(0), 99);          // a setting: no entry
    setRegisterValue(second, BLOCK_MASK_REG(2), 0x0003);  // a mask: no entry
    // Expected entries carry this null time. The kept ones have real times that can't be foretold,
    // so these are checked for validity and not for equality.
    const QDateTime any;
    const std::vector<JournalEntry> changes = stateChanges(first, second, MAP_116.IMG_LEN, any);
    // Two input bits, one output bit and one fault make four. Without this floor an empty list of
    // changes would let the rest of the test pass with nothing tried.
    ASSERT_GE(changes.size(), 4u);

    QTemporaryDir dir;
    const QString firstFile = dir.filePath("first.dat"), secondFile = dir.filePath("second.dat");
    writeImage(firstFile, first);
    writeImage(secondFile, second);
    SimLine line(ZARVO_SIM_PATH, {"--image", firstFile.toStdString()});
    ASSERT_TRUE(line.ok()) << line.error();
    const QString port = QString::fromStdString(line.appPort());
    const QString journal = dir.filePath("journal.csv");
    QProcess* watch = start({"--port", port, "watch", "--journal", journal});
    // The test follows the running tool through its CSV file. Each stage must be on file before
    // the next disturbance, or the order of the entries would depend on timing.
    auto entries = [&](std::size_t count) {
        return waitWithoutEvents([&] { return journalOf(journal).entries.size() >= count; }, 15000);
    };

    std::vector<JournalEntry> expected{linkUpEntry(any)};
    for (const JournalEntry& e : identityEntries(first, any)) expected.push_back(e);
    ASSERT_TRUE(entries(expected.size()));
    // The simulator has to be back before the link counts as lost: the register changes are
    // expected here without any outage entry around them.
    ASSERT_TRUE(line.restartSimulator({"--image", secondFile.toStdString()})) << line.error();
    expected.insert(expected.end(), changes.begin(), changes.end());
    ASSERT_TRUE(entries(expected.size()));
    line.pauseReplies();
    Verdict none;
    none.kind = VerdictKind::NoReply;
    expected.push_back(linkDownEntry(any, verdictText(none)));
    ASSERT_TRUE(entries(expected.size()));
    // The controller comes back unchanged, so a single link entry is due, with neither its
    // identity nor its states repeated.
    line.resumeReplies();
    expected.push_back(linkUpEntry(any));
    // The last entry must be on file before the process gets SIGINT, the signal a terminal sends
    // on Ctrl+C.
    ASSERT_TRUE(entries(expected.size()));
    ::kill(static_cast<pid_t>(watch->processId()), SIGINT);
    const Outcome w = finish(watch);
    EXPECT_EQ(w.exitCode, 0) << w.err.toStdString();

    const std::vector<JournalEntry> kept = entriesOf(journal);
    // The waits above accept more entries than asked for, so surplus ones show up here. It is an
    // ASSERT because the loop uses the same index in both lists.
    ASSERT_EQ(kept.size(), expected.size());
    QString printed;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE(kept[i].text.toStdString());
        EXPECT_EQ(kept[i].kind, expected[i].kind);
        EXPECT_EQ(kept[i].module, expected[i].module);
        EXPECT_EQ(kept[i].field, expected[i].field);
        EXPECT_EQ(kept[i].oldValue, expected[i].oldValue);
        EXPECT_EQ(kept[i].newValue, expected[i].newValue);
        EXPECT_EQ(kept[i].text, expected[i].text);
        EXPECT_TRUE(kept[i].time.isValid());
        printed += entryTimeText(kept[i].time) + ' ' + kept[i].text + '\n';
    }
    // The output is rebuilt from the kept entries and compared whole, so the tool may print
    // nothing besides them.
    EXPECT_EQ(w.out, printed);
    QFile file(journal);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray csv = file.readAll();
    EXPECT_TRUE(csv.startsWith(csvLine(journalColumns()).toUtf8()));
    // A line break at the very end shows that the last record was written out completely.
    EXPECT_TRUE(csv.endsWith("\r\n"));
}

TEST(CtlWatch, PulledLineIsTheJournalsPortFailureAndExit2) {
    SimLine line(ZARVO_SIM_PATH, {});
    ASSERT_TRUE(line.ok()) << line.error();
    const QString port = QString::fromStdString(line.appPort());
    QTemporaryDir dir;
    const QString journal = dir.filePath("journal.csv");
    QProcess* watch = start({"--port", port, "watch", "--journal", journal});
    ASSERT_TRUE(waitWithoutEvents([&] { return journalOf(journal).entries.size() >= 3; }, 10000));
    line.pullCable();
    const Outcome w = finish(watch);
    EXPECT_EQ(w.exitCode, 2);
    EXPECT_TRUE(w.err.contains(QStringLiteral("порт пропал"))) << w.err.toStdString();
    const std::vector<JournalEntry> kept = entriesOf(journal);
    // Three entries from the start and one for the failure: a pulled line must not add a separate
    // entry for missing replies.
    ASSERT_EQ(kept.size(), 4u);
    // ResourceError is what Qt reports when a device disappears while open. Only the text of this
    // entry is compared, so its time can stay null.
    const JournalEntry down =
        linkDownEntry(QDateTime(), portFailedNote(port, portErrorText(QSerialPort::ResourceError)));
    EXPECT_EQ(kept.back().text, down.text);
    EXPECT_TRUE(w.out.endsWith(down.text + '\n')) << w.out.toStdString();
}

}  // namespace
}  // namespace zarvo::test
