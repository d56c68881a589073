// SPDX-License-Identifier: GPL-3.0-or-later
// The window as a process on a line to the simulated controller whose inputs and faults come
// and go: its journal file is CSV that a CSV parser reads, a kill leaves every entry written
// before it, and zarvo-dat sheet makes the signed protocol of it. A disk that runs full cuts
// no line and the journal comes back when space returns; a journal named that is no regular
// file stops the start; the journal of the data folder never follows a planted symlink.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>
#include <cstring>

#include "journal/journal.h"
#include "journal/journal_csv.h"
#include "journal/journal_file.h"
#include "support/case_name.h"
#include "support/child_process.h"
#include "support/sim_line.h"
#include "support/wait.h"

namespace zarvo::test {
namespace {

QString readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

int stateChangesIn(const QString& path) {
    int count = 0;
    for (const JournalEntry& e : parseJournal(readAll(path)).entries) {
        if (e.kind == JournalKind::State && !e.oldValue.isEmpty()) ++count;
    }
    return count;
}

// Runs a program and gives its standard output; `ok` false when it did not end with 0.
QString run(const QString& program, const QStringList& args, bool& ok) {
    QProcess p;
    p.start(program, args);
    ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok)
        ADD_FAILURE() << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// What python's csv module reads of the file: the number of records, each of 7 fields, or
// the reason it does not.
const char* const PY_CSV =
    "import csv, sys\n"
    "rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8')))\n"
    "bad = [r for r in rows if len(r) != 7]\n"
    "head = '\\u0432\\u0440\\u0435\\u043c\\u044f'\n"
    "print(len(rows) if not bad and rows[0][0] == head else 'bad %r' % (bad[:1] or rows[:1]))\n";

class JournalProcess : public ::testing::Test {
protected:
    void TearDown() override {
        if (window_ > 0) stopChild(window_);
    }

    QTemporaryDir dir_;
    pid_t window_ = -1;
};

TEST_F(JournalProcess, KilledWindowKeepsEveryEntryAndTheProtocolHoldsThemOnItsPages) {
    // The simulator the example files were saved against, with inputs and faults coming and
    // going every one to four seconds.
    SimLine line(ZARVO_SIM_PATH, {"--modules", "4", "--seed", "13", "--live"});
    ASSERT_TRUE(line.ok()) << line.error();
    const QString journal = dir_.filePath(QStringLiteral("run.csv"));
    window_ =
        spawnChild({ZARVO_APP_PATH, "--port", line.appPort(), "--journal", journal.toStdString()},
                   dir_.filePath(QStringLiteral("window.log")).toStdString());
    ASSERT_GT(window_, 0);
    ASSERT_TRUE(waitWithoutEvents([&] { return stateChangesIn(journal) >= 4; }, 40000))
        << readAll(journal).toStdString() << line.simulatorOutput();

    const QString before = readAll(journal);
    ASSERT_EQ(::kill(window_, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(window_, &status, 0), window_);
    window_ = -1;
    const QString after = readAll(journal);
    EXPECT_TRUE(after.startsWith(before));  // nothing written before the kill is lost
    EXPECT_TRUE(after.endsWith(QStringLiteral("\r\n")));

    bool ok = false;
    const QString count = run(QStringLiteral("python3"),
                              {QStringLiteral("-c"), QString::fromLatin1(PY_CSV), journal}, ok);
    const JournalRead read = parseJournal(after);
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    EXPECT_EQ(count.trimmed(), QString::number(read.entries.size() + 1));

    // The protocol of the example files and this journal.
    const QString examples = QStringLiteral(ZARVO_SOURCE_DIR "/docs/examples/");
    const QString pdf = dir_.filePath(QStringLiteral("protocol.pdf"));
    run(QStringLiteral(ZARVO_DAT_PATH),
        {QStringLiteral("sheet"), QStringLiteral("--found"),
         examples + QStringLiteral("commissioning-before.dat"), QStringLiteral("--left"),
         examples + QStringLiteral("commissioning-after.dat"), QStringLiteral("--journal"), journal,
         QStringLiteral("--site"), QStringLiteral("Склад №2"), QStringLiteral("--engineer"),
         QStringLiteral("Иванов И. И."), QStringLiteral("--journal-appendix"),
         QStringLiteral("--pdf"), pdf},
        ok);
    ASSERT_TRUE(ok);
    const QString info = run(QStringLiteral("pdfinfo"), {pdf}, ok);
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    ASSERT_TRUE(pages.hasMatch()) << info.toStdString();
    QStringList texts;
    for (int page = 1; page <= pages.captured(1).toInt(); ++page) {
        texts << run(QStringLiteral("pdftotext"),
                     {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                      QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")},
                     ok);
    }
    QString all = texts.join(QLatin1Char('\f'));
    all.replace(QChar(0x00A0), QLatin1Char(' '));
    EXPECT_TRUE(all.contains(QStringLiteral("Склад №2")));
    EXPECT_TRUE(all.contains(QStringLiteral("Иванов И. И.")));
    // The changed settings (module 1's delay 102 → 15).
    EXPECT_TRUE(all.contains(QStringLiteral("Задержка вкл. 1")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("102\\s+15")).match(all).hasMatch());
    // The protocol's date is the journal's; every state change stands in its appendix with its
    // time, the day with it when the journal runs past midnight.
    const QDate first = read.entries.front().time.date();
    const QDate last = read.entries.back().time.date();
    EXPECT_TRUE(all.contains(first.toString(QStringLiteral("dd.MM.yyyy"))));
    for (const JournalEntry& e : read.entries) {
        if (e.kind != JournalKind::State || e.oldValue.isEmpty()) continue;
        const QString time = e.time.toString(QStringLiteral("HH:mm:ss.zzz"));
        EXPECT_TRUE(all.contains(
            first == last ? time : e.time.toString(QStringLiteral("dd.MM.yyyy ")) + time))
            << e.text.toStdString();
    }
    // The signature block on one page, whole.
    int signed_ = 0;
    for (const QString& page : texts) {
        if (page.contains(QStringLiteral("Подписи")) &&
            page.contains(QStringLiteral("Наладчик:")) &&
            page.contains(QStringLiteral("Представитель заказчика:")))
            ++signed_;
    }
    EXPECT_EQ(signed_, 1) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("Внимание")));
}

// A small file system of its own for the journal, filled and freed by the test. Mounting needs
// root (or CAP_SYS_ADMIN): without it the test is skipped.
class JournalOnASmallDisk : public JournalProcess {
protected:
    void SetUp() override {
        disk_ = dir_.filePath(QStringLiteral("disk"));
        ASSERT_TRUE(QDir().mkpath(disk_));
        if (::mount("tmpfs", QFile::encodeName(disk_).constData(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
        mounted_ = true;
    }
    void TearDown() override {
        JournalProcess::TearDown();
        if (mounted_) ::umount2(QFile::encodeName(disk_).constData(), MNT_DETACH);
    }
    // Takes every byte left on the disk; false when it cannot.
    bool fill() {
        QFile filler(fillerPath());
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
        const QByteArray page(4096, 'x');
        while (filler.write(page) == page.size()) {
        }
        const QByteArray byte(1, 'x');
        while (filler.write(byte) == 1) {
        }
        return true;
    }
    QString fillerPath() const { return disk_ + QStringLiteral("/filler"); }

    QString disk_;
    bool mounted_ = false;
};

// The journal of an earlier run is continued on a disk that is full but for the last 40 bytes
// of the journal's last page: the window's first entry is cut short by the file system.
TEST_F(JournalOnASmallDisk, FullCutsNoLineAndTheJournalGoesOnWithTheGapWhenSpaceReturns) {
    const QString journal = disk_ + QStringLiteral("/run.csv");
    const QDateTime earlier(QDate(2025, 3, 14), QTime(9, 0));
    QByteArray before = csvLine(journalColumns()).toUtf8();
    const auto earlierEntry = [&](const QString& text) {
        return csvLine(makeEntry(earlier, JournalKind::File, NO_MODULE, QStringLiteral("a.dat"),
                                 QString(), QString(), text))
            .toUtf8();
    };
    const qsizetype target = 2 * 4096 - 40;
    while (before.size() + 200 < target) before += earlierEntry(QStringLiteral("загружен"));
    const qsizetype padding = target - before.size() - earlierEntry(QStringLiteral("x")).size() + 1;
    before += earlierEntry(QStringLiteral("x").repeated(padding));
    ASSERT_EQ(before.size(), target);
    {
        QFile file(journal);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(before), before.size());
    }
    ASSERT_TRUE(fill());

    SimLine line(ZARVO_SIM_PATH, {"--modules", "4", "--seed", "13", "--live"});
    ASSERT_TRUE(line.ok()) << line.error();
    const QString log = dir_.filePath(QStringLiteral("window.log"));
    window_ =
        spawnChild({ZARVO_APP_PATH, "--port", line.appPort(), "--journal", journal.toStdString()},
                   log.toStdString());
    ASSERT_GT(window_, 0);
    const QString failed =
        QStringLiteral("zarvo: журнал не записывается: %1: нет места на диске").arg(journal);
    ASSERT_TRUE(waitWithoutEvents([&] { return readAll(log).contains(failed); }, 40000))
        << readAll(log).toStdString() << line.simulatorOutput();
    // The part of the line that fitted was cut off again.
    EXPECT_EQ(readAll(journal).toUtf8(), before);

    ASSERT_TRUE(QFile::remove(fillerPath()));
    const auto gapIn = [](const JournalRead& read) {
        for (const JournalEntry& e : read.entries) {
            if (e.kind == JournalKind::File &&
                e.text.contains(QStringLiteral("нет места на диске")))
                return &e;
        }
        return static_cast<const JournalEntry*>(nullptr);
    };
    // The gap noted, and an entry after it: the journal goes on.
    JournalRead back;
    ASSERT_TRUE(waitWithoutEvents(
        [&] {
            back = parseJournal(readAll(journal));
            const JournalEntry* gap = gapIn(back);
            return gap && gap != &back.entries.back();
        },
        4 * Journal::FILE_RETRY_MS + 20000))
        << readAll(journal).toStdString() << readAll(log).toStdString();
    EXPECT_TRUE(
        readAll(log).contains(QStringLiteral("zarvo: журнал снова записывается: ") + journal));
    EXPECT_TRUE(back.warnings.isEmpty()) << back.warnings.join('\n').toStdString();
    // Everything written before is there as it was, then the entries that waited in memory,
    // in time order, then the note of the gap.
    EXPECT_TRUE(readAll(journal).toUtf8().startsWith(before));
    const JournalEntry* gap = gapIn(back);
    EXPECT_TRUE(gap->text.contains(QStringLiteral("записей дописано из памяти: ")))
        << gap->text.toStdString();
    for (std::size_t i = 1; i < back.entries.size(); ++i)
        EXPECT_LE(back.entries[i - 1].time, back.entries[i].time) << i;
}

// What is no regular file is refused before the window appears, as the trace refuses what it
// cannot write: a named pipe would hold the open until a reader came.
struct NotAFileCase {
    const char* name;
    QString (*make)(const QString& dir);
    const char* reason;
};

class JournalNotAFile : public JournalProcess,
                        public ::testing::WithParamInterface<NotAFileCase> {};

TEST_P(JournalNotAFile, IsRefusedAtOnceWithExitStatus2) {
    const QString path = GetParam().make(dir_.path());
    QProcess zarvo;
    zarvo.start(QStringLiteral(ZARVO_APP_PATH), {QStringLiteral("--journal"), path});
    ASSERT_TRUE(zarvo.waitForFinished(20000)) << "the start waits on the journal";
    EXPECT_EQ(zarvo.exitCode(), 2);
    const QString error = QString::fromUtf8(zarvo.readAllStandardError());
    EXPECT_EQ(error.toStdString(), QStringLiteral("zarvo: журнал не открыть: %1: %2\n")
                                       .arg(path, QString::fromUtf8(GetParam().reason))
                                       .toStdString());
}

const char* const NOT_REGULAR =
    "это не обычный файл (канал, устройство или сокет); журнал пишется только в обычный файл";

INSTANTIATE_TEST_SUITE_P(
    Journal, JournalNotAFile,
    ::testing::Values(
        NotAFileCase{"namedPipe",
                     [](const QString& d) {
                         const QString fifo = d + QStringLiteral("/journal.fifo");
                         ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
                         return fifo;
                     },
                     NOT_REGULAR},
        NotAFileCase{"symlinkToAPipe",
                     [](const QString& d) {
                         const QString fifo = d + QStringLiteral("/journal.fifo");
                         ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
                         QFile::link(fifo, d + QStringLiteral("/journal.csv"));
                         return d + QStringLiteral("/journal.csv");
                     },
                     NOT_REGULAR},
        NotAFileCase{"device", [](const QString&) { return QStringLiteral("/dev/null"); },
                     NOT_REGULAR},
        NotAFileCase{"folder", [](const QString& d) { return d; }, "это каталог, а не файл"}),
    CaseName());

// The journal of the data folder: a symlink planted at the name of this run's file, dangling
// into another folder, is passed over for a file of the journal's own.
TEST_F(JournalProcess, JournalOfTheDataFolderNeverFollowsAPlantedSymlink) {
    const QString data = dir_.filePath(QStringLiteral("data"));
    const QString folder = data + QStringLiteral("/zarvo/journal");
    const QString outside = dir_.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(outside));
    // Every name the next minute could give the run.
    const QDateTime now = QDateTime::currentDateTime();
    for (int s = -2; s < 60; ++s) {
        const QString name = QFileInfo(journalPathFor(folder, now.addSecs(s))).fileName();
        ASSERT_TRUE(
            QFile::link(outside + QLatin1Char('/') + name, folder + QLatin1Char('/') + name));
    }
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.filePath(QStringLiteral("config"))));
    window_ = spawnChild({ZARVO_APP_PATH, "--port", "/dev/null"},
                         dir_.filePath(QStringLiteral("window.log")).toStdString());
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CONFIG_HOME");
    ASSERT_GT(window_, 0);
    QString own;
    ASSERT_TRUE(waitWithoutEvents(
        [&] {
            for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::System)) {
                if (!f.isSymLink()) own = f.absoluteFilePath();
            }
            return !own.isEmpty();
        },
        20000))
        << readAll(dir_.filePath(QStringLiteral("window.log"))).toStdString();
    EXPECT_TRUE(QFileInfo(own).fileName().endsWith(QStringLiteral("-2.csv"))) << own.toStdString();
    EXPECT_TRUE(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    ASSERT_TRUE(
        waitWithoutEvents([&] { return readAll(own).startsWith(QStringLiteral("время")); }, 20000));
}

}  // namespace
}  // namespace zarvo::test
