// SPDX-License-Identifier: GPL-3.0-or-later
// zarvoctl as scripts run it, against the simulator and pty peers: a controller that answers
// late, parity and stop bits, files through pipes, JSON and hex output, a dry run, values and
// files it refuses, the silence before each request, and a second master on the line.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <chrono>
#include <cstring>

#include "ctl_rig.h"
#include "dat/dat_meaning.h"
#include "image/commands.h"
#include "support/case_name.h"
#include "support/frame_bytes.h"
#include "support/wait.h"

namespace zarvo::test {
namespace {

// Output that is not JSON records a failure without stopping the test and gives back an empty
// object, on which later lookups yield 0, "" or an empty array. Only standard output is parsed, so
// messages on standard error do not disturb it.
QJsonObject jsonOf(const Outcome& o) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(o.out.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << o.out.toStdString();
    return doc.object();
}

// --- A controller that answers late ---

struct LateCase {
    const char* name;
    int gateBaud;                  // the speed the line carries
    // Passed after the fixed arguments; an empty list leaves the program to its own default wait.
    std::vector<QString> options;  // of scan, besides the speeds and addresses
    int exitCode;
};
// gtest finds this by argument-dependent lookup and prints the name for a failing parameter;
// without it the struct would be shown as raw bytes.
void PrintTo(const LateCase& c, std::ostream* os) {
    *os << c.name;
}

class CtlLateScan : public ::testing::TestWithParam<LateCase> {};

// The scan tries both speeds, but the gate carries only one of them, so a hit proves that the
// program waited out the 200 ms at the right speed and at address 12 of 1-30.
TEST_P(CtlLateScan, FindsAControllerAnswering200MsLate) {
    const LateCase& c = GetParam();
    SimLine line(ZARVO_SIM_PATH, {"--address", "12", "--late", "200"});
    ASSERT_TRUE(line.ok()) << line.error();
    const QString port = QString::fromStdString(line.directory()) + "/gated";
    // The gate makes the link at `port` and joins it to the simulator's pty. It is declared after
    // `line`, so it is destroyed first: its thread stops and its descriptors close while the
    // simulator still exists.
    SpeedGate gate(line.appPort(), c.gateBaud, port);
    QStringList args{"scan", "--bauds", "9600,19200", "--addresses", "1-30"};
    for (const QString& o : c.options) args << o;
    const Outcome r = ctl(port, args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
    // A scan that finds nothing ends with 1 and its output is left unchecked; a hit must begin
    // with the address and the speed the gate was given.
    if (c.exitCode == 0) {
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("адрес 12, %1 бит/с, ").arg(c.gateBaud)))
            << r.out.toStdString();
    }
}

// The timeouts lie on either side of the 200 ms delay: 20 gives up before the reply and finds
// nothing, 400 outlasts it. The two default cases require the built-in wait to outlast it too, at
// either speed.
INSTANTIATE_TEST_SUITE_P(
    Waits, CtlLateScan,
    ::testing::Values(LateCase{"default_at_9600", 9600, {}, 0},
                      LateCase{"default_at_19200", 19200, {}, 0},
                      LateCase{"timeout_too_short", 9600, {"--timeout", "20"}, 1},
                      LateCase{"timeout_long_enough", 9600, {"--timeout", "400"}, 0}),
    test::CaseName());

// --- Parity and stop bits ---

struct FrameCase {
    const char* name;
    // With `stopBits`, the frame the gate lets through; `options` is what the program is told, and
    // the two agree only in the cases that expect exit 0.
    char parity;
    int stopBits;
    std::vector<QString> options;
    int exitCode;
};
void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.name;
}

class CtlFrame : public ::testing::TestWithParam<FrameCase> {};

// With no retries, a case whose frame does not match ends after one unanswered request rather than
// several timeouts. These options stand before the command, since they belong to the line and not
// to `get`.
TEST_P(CtlFrame, ReachesTheControllerOnlyInItsCharacterFrame) {
    const FrameCase& c = GetParam();
    SimLine line(ZARVO_SIM_PATH, {});
    ASSERT_TRUE(line.ok()) << line.error();
    const QString port = QString::fromStdString(line.directory()) + "/gated";
    // No speed is passed to the program here, so the cases expecting 0 also depend on its opening
    // the port at 9600 by default.
    SpeedGate gate(line.appPort(), 9600, port, c.parity, c.stopBits);
    QStringList args{"--timeout", "1000", "--retries", "0"};
    for (const QString& o : c.options) args << o;
    const Outcome r = ctl(port, args + QStringList{"get", "ADR"});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
}

// Each frame is tried with the matching option and with a wrong or absent one. `odd_asked_even`
// matters because a gate that only told parity from no parity would let it pass. An unanswered
// `get` is exit 2, unlike the fruitless scan's 1.
INSTANTIATE_TEST_SUITE_P(
    Frames, CtlFrame,
    ::testing::Values(FrameCase{"even", 'E', 1, {"--parity", "even"}, 0},
                      FrameCase{"odd", 'O', 1, {"--parity", "odd"}, 0},
                      FrameCase{"odd_asked_even", 'O', 1, {"--parity", "even"}, 2},
                      FrameCase{"even_not_asked", 'E', 1, {}, 2},
                      FrameCase{"two_stop_bits", 'N', 2, {"--stop-bits", "2"}, 0},
                      FrameCase{"two_stop_bits_not_asked", 'N', 2, {}, 2}),
    test::CaseName());

// Only 19200 with odd parity gets through, so the controller is found only if `--parity all`
// really reaches odd. The same scan runs twice, once for the text line and once for JSON.
TEST(CtlFrameScan, ParityAllFindsAnOddParityController) {
    SimLine line(ZARVO_SIM_PATH, {"--address", "4", "--modules", "6"});
    ASSERT_TRUE(line.ok()) << line.error();
    const QString port = QString::fromStdString(line.directory()) + "/gated";
    SpeedGate gate(line.appPort(), 19200, port, 'O');
    const QStringList scan{"scan", "--bauds", "19200", "--addresses", "1-6", "--parity", "all"};
    const Outcome text = ctl(port, scan);
    EXPECT_EQ(text.exitCode, 0) << text.err.toStdString();
    EXPECT_EQ(text.out, QStringLiteral("адрес 4, 19200 бит/с, чётность odd, прошивка 3.05, "
                                       "модулей 6\n"));
    const Outcome json = ctl(port, scan + QStringList{"--format", "json"});
    EXPECT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QJsonArray found = jsonOf(json)["found"].toArray();
    // Fatal, because the lines below index the first element. It also requires that trying several
    // parities lists the controller once, not once for each frame tried.
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0]["address"].toInt(), 4);
    EXPECT_EQ(found[0]["baud"].toInt(), 19200);
    EXPECT_EQ(found[0]["parity"].toString(), "odd");
    EXPECT_EQ(found[0]["modules"].toInt(), 6);
}

// --- Pipes, formats, a dry run ---

class CtlScripts : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests of this fixture need not
    // check the simulator again.
    void SetUp() override {
        ASSERT_TRUE(line.ok()) << line.error();
        port = QString::fromStdString(line.appPort());
        dir = QDir(QString::fromStdString(line.directory()));
    }
    // gtest builds a new fixture object for each test, so each has its own simulator, and its
    // count of logged writes starts at zero.
    SimLine line{ZARVO_SIM_PATH, {"--seed", "11", "--modules", "4"}};
    QString port;
    QDir dir;
};

// One image is followed through a file, standard output and standard input: what was read must
// verify, a changed copy must not, and after that copy is written it must verify in its turn.
TEST_F(CtlScripts, FilesGoThroughStandardOutputAndInput) {
    ASSERT_EQ(ctl(port, {"read", "-o", dir.filePath("held.dat")}).exitCode, 0);
    const Outcome piped = ctl(port, {"read", "-o", "-"});
    ASSERT_EQ(piped.exitCode, 0) << piped.err.toStdString();
    QFile held(dir.filePath("held.dat"));
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    const QByteArray bytes = held.readAll();
    ASSERT_EQ(bytes.size(), IMAGE_SIZE);
    // The output is taken as UTF-8 by the rig; compare the raw bytes through a file instead.
    QProcess read;
    read.start(QStringLiteral(ZARVO_CTL_PATH), {"--port", port, "read", "-o", "-"});
    ASSERT_TRUE(read.waitForFinished(60000));
    EXPECT_EQ(read.readAllStandardOutput(), bytes);

    EXPECT_EQ(ctlWithInput(port, {"verify", "-"}, bytes).exitCode, 0);
    QByteArray changed = bytes;
    // A register takes two bytes, so byte 2r + 1 is the second byte of register r. Flipping one
    // bit changes it whatever value the seed gave, where storing a fixed number might happen to
    // match.
    changed[2 * DELAY_ON_1(2) + 1] = static_cast<char>(changed[2 * DELAY_ON_1(2) + 1] ^ 1);
    const Outcome differs = ctlWithInput(port, {"verify", "-"}, changed);
    EXPECT_EQ(differs.exitCode, 1);
    // Standard input carries the image and is closed after it, so no answer could be typed there;
    // `--yes` gives it in advance.
    const Outcome written = ctlWithInput(port, {"write", "-", "--yes"}, changed);
    EXPECT_EQ(written.exitCode, 0) << written.err.toStdString();
    // One register differs from the controller, so one write request is expected: the registers
    // that already match are not sent.
    EXPECT_EQ(writesLogged(line), 1);
    EXPECT_EQ(ctlWithInput(port, {"verify", "-"}, changed).exitCode, 0);
}

// The steps build on each other: the values of the first read are the reference for the hex dump,
// for `get` and for the "before" of `set`, and the value left by `set` is the "from" of the later
// comparison.
TEST_F(CtlScripts, JsonHexAndTheDryRun) {
    const Outcome json = ctl(port, {"read", "--format", "json"});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QJsonObject read = jsonOf(json);
    const QJsonArray registers = read["registers"].toArray();
    ASSERT_EQ(registers.size(), MAP_116.REG_CNT);
    // Position and register number must agree, since the checks below use the register number as
    // the index into this array.
    for (int reg = 0; reg < MAP_116.REG_CNT; ++reg)
        EXPECT_EQ(registers[reg]["register"].toInt(), reg);
    EXPECT_TRUE(read.contains("file")) << json.out.toStdString();

    const Outcome hex = ctl(port, {"read", "--format", "hex"});
    ASSERT_EQ(hex.exitCode, 0);
    const QStringList rows = hex.out.split('\n', Qt::SkipEmptyParts);
    // Eight registers to a row, rounded up so that a last, partly filled row counts: 20 registers
    // would give (20 + 7) / 8 = 3 rows.
    ASSERT_EQ(rows.size(), (MAP_116.REG_CNT + 7) / 8);
    // Row 10 begins at register 10 * 8 = 80, labelled in decimal with three digits. The value
    // follows as four upper-case hex digits, so 171 would read "080: 00AB ".
    EXPECT_TRUE(rows[10].startsWith(QStringLiteral("080: %1 ")
                                        .arg(registers[80]["value"].toInt(), 4, 16, QChar('0'))
                                        .toUpper()))
        << rows[10].toStdString();

    const Outcome got = ctl(port, {"get", "TD1_1", "--format", "json"});
    ASSERT_EQ(got.exitCode, 0);
    EXPECT_EQ(jsonOf(got)["register"].toInt(), DELAY_ON_1(1));
    EXPECT_EQ(jsonOf(got)["value"].toInt(), registers[DELAY_ON_1(1)]["value"].toInt());
    EXPECT_EQ(jsonOf(got)["field"].toString(), "TD1_1");

    const Outcome set = ctl(port, {"set", "TD1_1", "777", "--format", "json"});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    EXPECT_EQ(jsonOf(set)["value"].toInt(), 777);
    // Compared with the read made before the write, so nothing in between may change this
    // register.
    EXPECT_EQ(jsonOf(set)["before"].toInt(), registers[DELAY_ON_1(1)]["value"].toInt());
    EXPECT_TRUE(jsonOf(set)["changed"].toBool());

    // The file the set left behind, against the controller now: one register differs.
    ASSERT_EQ(ctl(port, {"read", "-o", dir.filePath("now.dat")}).exitCode, 0);
    Image file = fileImage(dir.filePath("now.dat"));
    // The controller holds 777 after the `set` above, so asking for 5 here makes exactly one
    // difference, from 777 to 5.
    setRegisterValue(file, DELAY_ON_1(1), 5);
    writeImage(dir.filePath("file.dat"), file);
    // Taken as a baseline because the `set` has already written; the last check then shows that
    // neither the dry run nor the two verifies added to it.
    const int writes = writesLogged(line);
    const Outcome dry = ctl(port, {"write", dir.filePath("file.dat"), "--dry-run"});
    EXPECT_EQ(dry.exitCode, 1);
    const Outcome verify = ctl(port, {"verify", dir.filePath("file.dat")});
    // section('\n', 2) drops the first two lines and keeps the rest, so the headings may differ
    // while the list of differences must be identical.
    EXPECT_EQ(dry.out.section('\n', 2), verify.out.section('\n', 2));
    const Outcome verifyJson = ctl(port, {"verify", dir.filePath("file.dat"), "--format", "json"});
    EXPECT_EQ(verifyJson.exitCode, 1);
    const QJsonArray listed = jsonOf(verifyJson)["writes"].toArray();
    ASSERT_EQ(listed.size(), 1) << verifyJson.out.toStdString();
    EXPECT_EQ(listed[0]["register"].toInt(), DELAY_ON_1(1));
    EXPECT_EQ(listed[0]["from"].toInt(), 777);
    EXPECT_EQ(listed[0]["to"].toInt(), 5);
    EXPECT_EQ(writesLogged(line), writes);
}

TEST_F(CtlScripts, TextSaysWhenTheControllerWasReadAndMessagesAreRussian) {
    const Outcome text = ctl(port, {"read"});
    ASSERT_EQ(text.exitCode, 0);
    const QString head = text.out.section('\n', 0, 0);
    EXPECT_TRUE(head.contains(QStringLiteral("прочитан "))) << head.toStdString();
    EXPECT_FALSE(head.contains(QStringLiteral("изменён"))) << head.toStdString();

    // The folder does not exist, so the save fails after a good read and the program has to word a
    // file error.
    const QString missing = dir.filePath("no-such-folder/x.dat");
    const Outcome save = ctl(port, {"read", "-o", missing});
    EXPECT_EQ(save.exitCode, 2);
    QString words = save.err;
    // The path and the program's name are Latin by nature and are taken out first. What remains
    // may hold no run of three Latin letters, which would betray an untranslated system message;
    // shorter runs are let through.
    words.remove(missing).remove(QStringLiteral("zarvoctl"));
    EXPECT_FALSE(words.contains(QRegularExpression("[A-Za-z]{3,}"))) << save.err.toStdString();
}

// --- What it refuses ---

struct RefusalCase {
    const char* name;
    std::vector<QString> args;  // "FILE" stands for the file, "-" reads it from standard input
    int fileBytes;              // -1: no file
    const char* named;          // in the message
};
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

// The cases share one simulator, which works because none of them may write to it. Each compares
// the write count before and after its own run.
class CtlRefusal : public ::testing::TestWithParam<RefusalCase> {
protected:
    // A simulator that failed to start is noticed in each test through ok(), not here.
    static void SetUpTestSuite() { line_ = new SimLine(ZARVO_SIM_PATH, {}); }
    static void TearDownTestSuite() {
        delete line_;
        line_ = nullptr;
    }
    static SimLine* line_;
};
SimLine* CtlRefusal::line_ = nullptr;

TEST_P(CtlRefusal, IsExit2NamingWhatItTakesAndWritesNothing) {
    const RefusalCase& c = GetParam();
    ASSERT_TRUE(line_->ok()) << line_->error();
    const int writes = writesLogged(*line_);
    const QDir dir(QString::fromStdString(line_->directory()));
    const QString path = dir.filePath(QStringLiteral("%1.dat").arg(c.name));
    // The -1 of the cases without a file is raised to 0, so they send an empty standard input.
    const QByteArray bytes(std::max(c.fileBytes, 0), '\x01');
    QStringList args;
    for (const QString& a : c.args) args << (a == "FILE" ? path : a);
    // Reads the second argument unchecked, so every row needs at least two. The inner scope closes
    // the file, and so flushes it, before the program opens it.
    if (c.args[1] == "FILE") {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The bytes go to standard input in every case, so the rows with "-" need no branch of their
    // own.
    const Outcome r = ctlWithInput(QString::fromStdString(line_->appPort()), args, bytes);
    EXPECT_EQ(r.exitCode, 2) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.named))) << r.err.toStdString();
    EXPECT_EQ(writesLogged(*line_), writes);
}

// The sizes 255 and 257 miss 256 by one byte each way. 65536 is the first value a 16-bit register
// cannot hold, and 70000 cut to 16 bits would pass unnoticed as 4464. The "--" ends the options,
// so that -1 arrives as a value.
INSTANTIATE_TEST_SUITE_P(
    Inputs, CtlRefusal,
    ::testing::Values(
        RefusalCase{"write_empty", {"write", "FILE", "--yes"}, 0, "в файле 0 байт"},
        RefusalCase{"write_255", {"write", "FILE", "--yes"}, 255, "в файле 255 байт"},
        RefusalCase{"write_257", {"write", "FILE", "--yes"}, 257, "в файле 257 байт"},
        RefusalCase{"verify_empty", {"verify", "FILE"}, 0, "в файле 0 байт"},
        RefusalCase{"verify_255_piped", {"verify", "-"}, 255, "в файле 255 байт"},
        RefusalCase{"write_257_piped", {"write", "-", "--yes"}, 257, "в файле 257 байт"},
        RefusalCase{"delay_70000", {"set", "TD1_0", "70000"}, -1, "0..65535"},
        RefusalCase{"delay_65536", {"set", "TD2_3", "65536"}, -1, "0..65535"},
        RefusalCase{"delay_negative", {"set", "TD1_0", "--", "-1"}, -1, "0..65535"},
        RefusalCase{"register_too_big", {"set", "87", "70000"}, -1, "0..65535"},
        RefusalCase{"address_past_its_limit", {"set", "ADR", "300"}, -1, "1..127"},
        RefusalCase{"number_after_a_button", {"set", "EVEN", "1"}, -1, "да или нет"},
        RefusalCase{"word_for_a_group", {"set", "NOPAR/ODD/EVEN", "да"}, -1, "EVEN или 2"}),
    test::CaseName());

// zarvoctl gives no command: each command of the window's table, asked of `set` by its
// register and value, is refused as a register that is not written, and nothing is sent.
TEST(CtlCommands, EveryCommandOfTheTableIsRefusedAndNothingIsWritten) {
    SimLine line(ZARVO_SIM_PATH, {});
    ASSERT_TRUE(line.ok()) << line.error();
    const QString port = QString::fromStdString(line.appPort());
    for (const Command& c : COMMANDS) {
        // Names the button in each failure message; the loop would otherwise not tell which
        // command failed.
        SCOPED_TRACE(c.button);
        const Outcome r = ctl(port, {"set", QString::number(c.reg), QString::number(c.value)});
        EXPECT_EQ(r.exitCode, 2) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("регистр %1 (").arg(c.reg)) &&
                    r.err.contains(QStringLiteral("не записывается")))
            << r.err.toStdString();
    }
    // The simulator is new and no allowed write comes before, so the total over the whole loop
    // must be zero.
    EXPECT_EQ(writesLogged(line), 0);
}

// Verify mentions the firmware mismatch, a write without `--yes` stops at it with nothing sent,
// and the same write with `--yes` goes ahead but still says it.
TEST(CtlFirmwareFile, AnotherFirmwaresFileIsSaidBeforeTheWriteAndNeedsYes) {
    SimLine line(ZARVO_SIM_PATH, {"--seed", "2"});
    ASSERT_TRUE(line.ok()) << line.error();
    const QString port = QString::fromStdString(line.appPort());
    const QDir dir(QString::fromStdString(line.directory()));
    ASSERT_EQ(ctl(port, {"read", "-o", dir.filePath("held.dat")}).exitCode, 0);
    Image file = fileImage(dir.filePath("held.dat"));
    // The high byte is the major number and the low byte the minor: 0x02 is 2 and 0x0A is 10,
    // printed as 2.10.
    setRegisterValue(file, FIRMWARE_REG, 0x020A);
    // Gives the file a delay to write besides the firmware number. The cast wraps 65535 + 1 to 0,
    // so the value stays within the register.
    setRegisterValue(file, DELAY_ON_1(0), static_cast<std::uint16_t>(registerValue(file, 12) + 1));
    writeImage(dir.filePath("old.dat"), file);

    const Outcome v = ctl(port, {"verify", dir.filePath("old.dat")});
    EXPECT_TRUE(v.err.contains(QStringLiteral("файл для прошивки 2.10"))) << v.err.toStdString();
    // Under ctl() standard input is a pipe and not a terminal, so the question cannot be put, and
    // without `--yes` the program refuses.
    const Outcome refused = ctl(port, {"write", dir.filePath("old.dat")});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(writesLogged(line), 0);
    const Outcome w = ctl(port, {"write", dir.filePath("old.dat"), "--yes"});
    EXPECT_EQ(w.exitCode, 0) << w.err.toStdString();
    EXPECT_TRUE(w.err.contains(QStringLiteral("файл для прошивки 2.10, контроллер 3.05: ")))
        << w.err.toStdString();
}

// On a terminal the same file is named before the question, and the answer decides.
TEST(CtlFirmwareFile, OnATerminalTheQuestionFollowsTheFirmwareNote) {
    SimLine line(ZARVO_SIM_PATH, {"--seed", "2"});
    ASSERT_TRUE(line.ok()) << line.error();
    const QString port = QString::fromStdString(line.appPort());
    const QDir dir(QString::fromStdString(line.directory()));
    ASSERT_EQ(ctl(port, {"read", "-o", dir.filePath("held.dat")}).exitCode, 0);
    Image file = fileImage(dir.filePath("held.dat"));
    setRegisterValue(file, FIRMWARE_REG, 0x020A);
    writeImage(dir.filePath("old.dat"), file);

    // The program gets the slave side as its standard input and so sees a terminal; the test types
    // the answer into the other side. Both stay open until the program has ended.
    int terminal = -1, slave = -1;
    ASSERT_EQ(::openpty(&terminal, &slave, nullptr, nullptr, nullptr), 0);
    QProcess write;
    write.setStandardInputFile(QString::fromLocal8Bit(::ttyname(slave)));
    // Run directly rather than through ctl(), which waits for the exit, while the program here
    // waits for an answer.
    write.start(QStringLiteral(ZARVO_CTL_PATH), {"--port", port, "write", dir.filePath("old.dat")});
    ASSERT_TRUE(write.waitForStarted());
    QByteArray err;
    ASSERT_TRUE(waitWithoutEvents(
        [&] {
            // The output may come in pieces of any size, so the question is looked for in all that
            // was collected. waitForReadyRead does the reading itself, for up to 50 ms a turn,
            // with no event loop running.
            write.waitForReadyRead(50);
            err += write.readAllStandardError();
            return err.contains("(да/нет)");
        },
        30000))
        << err.toStdString();
    (void)!::write(terminal, "нет\n", std::strlen("нет\n"));
    ASSERT_TRUE(write.waitForFinished(30000));
    // Picks up what was printed after the question, the closing message among it. Decoding waits
    // until all bytes are in, as a piece may end inside a Cyrillic letter.
    err += write.readAllStandardError();
    ::close(terminal);
    ::close(slave);
    // A "нет" typed by the operator is exit 1, apart from the 2 of a write refused without a
    // terminal.
    EXPECT_EQ(write.exitCode(), 1) << err.toStdString();
    const QString text = QString::fromUtf8(err);
    const auto note = text.indexOf(QStringLiteral("файл для прошивки 2.10, контроллер 3.05: "));
    // Needed beside the order check: a missing note gives -1, which would pass as lying before the
    // question.
    EXPECT_GE(note, 0) << err.toStdString();
    EXPECT_LT(note, text.indexOf(QStringLiteral("(да/нет)")));
    EXPECT_TRUE(text.contains(QStringLiteral("ничего не записано"))) << err.toStdString();
    EXPECT_EQ(writesLogged(line), 0);
}

// --- The line ---

// A controller on a pty: it answers every read with zeros and every write with its echo as
// soon as the request is complete, each from `replyAddress`, and notes how long the line was
// silent between each reply and the next request. With `alteredEcho` the echo of a write
// carries another value, as a reply to some other write would.
class PtyPeer {
public:
    // If no pty can be had, the path stays empty and no thread starts; the destructor allows for
    // both.
    explicit PtyPeer(int replyAddress = 1, bool alteredEcho = false)
        : replyAddress_(replyAddress), alteredEcho_(alteredEcho) {
        int slave = -1;
        if (::openpty(&master_, &slave, nullptr, nullptr, nullptr) != 0) return;
        termios tio{};
        ::tcgetattr(slave, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(slave, TCSANOW, &tio);
        path_ = QString::fromLocal8Bit(::ttyname(slave));
        // Held open so that the pty outlives the program's own open and close.
        slave_ = slave;
        // Started last, because run() uses `master_` without a lock and it must be set by then.
        thread_ = std::thread([this] { run(); });
    }
    // The thread is joined before the descriptors close, so it never polls a closed one. It sees
    // the flag within about 5 ms, the limit of its poll.
    ~PtyPeer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        for (int fd : {master_, slave_})
            if (fd >= 0) ::close(fd);
    }
    QString path() const { return path_; }
    // Returns a copy made under the lock, so the caller can go through it while the thread still
    // runs.
    std::vector<double> gapsMs() {
        std::lock_guard<std::mutex> hold(mutex_);
        return gaps_;
    }
    int requests() {
        std::lock_guard<std::mutex> hold(mutex_);
        return requests_;
    }

private:
    void run() {
        using Clock = std::chrono::steady_clock;
        std::vector<std::uint8_t> request;
        // Empty until the first reply, so the first request yields no gap: n requests give n - 1
        // gaps. Only this thread touches it, hence no lock.
        std::optional<Clock::time_point> replied;
        while (!stop_) {
            pollfd fd{master_, POLLIN, 0};
            if (::poll(&fd, 1, 5) <= 0) continue;
            std::uint8_t buffer[256];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0) continue;
            // The gap is taken at the first bytes of a request only; later pieces of the same
            // request find it non-empty and are not counted as silence.
            if (request.empty() && replied) {
                std::lock_guard<std::mutex> hold(mutex_);
                gaps_.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - *replied).count());
            }
            request.insert(request.end(), buffer, buffer + n);
            // Modbus read and single-write requests are both 8 bytes: address, function, two
            // 16-bit fields and the CRC. A request may arrive in pieces, so they are gathered
            // until it is whole. Its CRC is not checked.
            if (request.size() < 8) continue;
            std::vector<std::uint8_t> reply{static_cast<std::uint8_t>(replyAddress_), request[1]};
            if (request[1] == 3) {
                // The low byte of the register count. A request for 7 registers is answered with
                // the byte count 14 and 14 zeros; the doubled count fits its byte for up to 127
                // registers.
                const int count = request[5];
                reply.push_back(static_cast<std::uint8_t>(2 * count));
                reply.insert(reply.end(), static_cast<std::size_t>(2 * count), 0);
            } else {
                // Bytes 2 to 5 are the register and the value, so the reply repeats the request.
                // The altered echo flips the lowest bit of the value: a write of 5 comes back as
                // 4.
                reply.insert(reply.end(), request.begin() + 2, request.begin() + 6);
                if (alteredEcho_) reply.back() = static_cast<std::uint8_t>(reply.back() ^ 1);
            }
            // The CRC is added after the alteration, so the frame is valid and only its content
            // can give it away.
            reply = withCrc(reply);
            // Counted and timed before the reply goes: the master may act on it at once, and
            // a silence measured from here is never longer than the one the master kept.
            {
                std::lock_guard<std::mutex> hold(mutex_);
                ++requests_;
            }
            replied = Clock::now();
            request.clear();
            (void)!::write(master_, reply.data(), reply.size());
        }
    }

    int replyAddress_;
    bool alteredEcho_;
    int master_ = -1, slave_ = -1;
    QString path_;
    std::atomic<bool> stop_{false};
    // Guards `gaps_` and `requests_`, which the thread fills and the test reads.
    std::mutex mutex_;
    std::vector<double> gaps_;
    int requests_ = 0;
    std::thread thread_;
};

TEST(CtlLineSilence, EveryRequestFollowsThreeAndAHalfCharactersOfSilence) {
    PtyPeer peer;
    // The map, the write and its read-back: three requests, two gaps after a reply.
    const Outcome r = ctl(peer.path(), {"set", "20", "5"});
    EXPECT_EQ(peer.requests(), 3) << r.err.toStdString();
    const std::vector<double> gaps = peer.gapsMs();
    ASSERT_EQ(gaps.size(), 2u);
    // A character at 9600 baud is 10 bits: start, eight data and stop. So 3.5 characters last 3.5
    // * 10 * 1000 / 9600, about 3.65 ms.
    for (double gap : gaps) EXPECT_GE(gap, 3.5 * 10 * 1000 / 9600) << gap;
}

// The replies are well-formed but come from address 9. The message has to blame a second master on
// the line, not a lost port.
TEST(CtlLineStray, RepliesOfAnotherAddressSayAnotherMasterMayBeOnTheLine) {
    PtyPeer peer(9);
    const Outcome r = ctl(peer.path(), {"--timeout", "300", "--retries", "1", "get", "ADR"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("ответ другого адреса"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("другой ведущий"))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("порт пропал"))) << r.err.toStdString();
}

// A write counts only when the reply is its own echo, not an echo of another value.
TEST(CtlLineStray, AWriteIsConfirmedOnlyByItsOwnEcho) {
    // Answers from the right address, so the read of the map succeeds and only the write's echo is
    // wrong.
    PtyPeer peer(1, true);
    const Outcome r = ctl(peer.path(), {"--timeout", "300", "--retries", "1", "set", "20", "5"});
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("запись регистра 20: ответ не на этот запрос")))
        << r.err.toStdString();
    EXPECT_EQ(peer.requests(), 3);  // the map, and the write sent twice
}

// Another program reads the port without taking its lock, as mbpoll does: replies go
// missing, but the port is there, and zarvoctl must not send the operator to the adapter.
TEST(CtlLineStray, AnotherReaderOnThePortIsNotALostPort) {
    SimLine line(ZARVO_SIM_PATH, {"--split", "1:1"});
    ASSERT_TRUE(line.ok()) << line.error();
    const QString port = QString::fromStdString(line.appPort());
    std::atomic<bool> stop{false};
    // A second descriptor on the pty that the program opens. A byte there goes to one reader only,
    // so whatever this one takes is missing from the program's replies.
    const int thief = ::open(line.appPort().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(thief, 0);
    std::thread reader([&] {
        while (!stop) {
            pollfd fd{thief, POLLIN, 0};
            if (::poll(&fd, 1, 1) > 0) {
                char buffer[64];
                (void)!::read(thief, buffer, sizeof buffer);
            }
        }
    });
    // Which reader gets the bytes is a race, so a round may succeed. The exit code is therefore
    // not asserted; only a failed round must name the other master. The checks are not fatal, as
    // returning before the join would destroy a running std::thread and end the process.
    for (int round = 0; round < 3; ++round) {
        const Outcome r = ctl(port, {"--timeout", "300", "--retries", "2", "read"});
        EXPECT_FALSE(r.err.contains(QStringLiteral("порт пропал"))) << r.err.toStdString();
        if (r.exitCode != 0) {
            EXPECT_TRUE(r.err.contains(QStringLiteral("другой ведущий"))) << r.err.toStdString();
        }
    }
    // The reader is stopped and joined before its descriptor closes, since it polls and reads that
    // descriptor until the flag is seen.
    stop = true;
    reader.join();
    ::close(thief);
}

}  // namespace
}  // namespace zarvo::test
