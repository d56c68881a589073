// SPDX-License-Identifier: GPL-3.0-or-later
// The window as a process on a line to the simulated controller whose inputs and faults come
// and go: its journal file is CSV that a CSV parser reads, a kill leaves every entry written
// before it, and zarvo-dat sheet makes the signed protocol of it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include "journal/journal_csv.h"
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
         QStringLiteral("Иванов И. И."), QStringLiteral("--pdf"), pdf},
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
    // Every state change of the test, with its time.
    for (const JournalEntry& e : read.entries) {
        if (e.kind != JournalKind::State || e.oldValue.isEmpty()) continue;
        EXPECT_TRUE(QRegularExpression(e.time.toString(QStringLiteral("dd.MM.yyyy")) +
                                       QStringLiteral("\\s+") +
                                       e.time.toString(QStringLiteral("HH:mm:ss.zzz")))
                        .match(all)
                        .hasMatch())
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

}  // namespace
}  // namespace zarvo::test
