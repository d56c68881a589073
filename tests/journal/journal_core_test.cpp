// SPDX-License-Identifier: GPL-3.0-or-later
// The journal's core without a window: the CSV and its parser (formulas made inert, damaged
// lines read past), the state entries between two device images, the run's file (whole lines
// on a file that runs full, a torn journal mended, no symlink followed), the wait and the
// retry of a file that fails, and the retention of old journals.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "image/field_captions.h"
#include "image/field_table.h"
#include "journal/journal.h"
#include "journal/journal_csv.h"
#include "journal/journal_file.h"
#include "journal/state_changes.h"
#include "support/case_name.h"
#include "support/file_size_limit.h"

namespace zarvo::test {
namespace {

const QDateTime WHEN(QDate(2025, 3, 14), QTime(9, 26, 53, 589));

struct CsvCase {
    const char* name;
    const char* field;
    const char* written;  // the field as the line holds it
};

class CsvFields : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CsvFields, QuotedAsNeededAndReadBack) {
    const QString field = QString::fromUtf8(GetParam().field);
    const QString line = csvLine(QStringList{QStringLiteral("a"), field, QStringLiteral("b")});
    EXPECT_EQ(line, QStringLiteral("a,%1,b\r\n").arg(QString::fromUtf8(GetParam().written)));
    const std::vector<QStringList> records = parseCsv(line);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], (QStringList{QStringLiteral("a"), field, QStringLiteral("b")}));
}

INSTANTIATE_TEST_SUITE_P(
    Journal, CsvFields,
    ::testing::Values(
        CsvCase{"plain", "Задержка вкл. 1", "Задержка вкл. 1"}, CsvCase{"empty", "", ""},
        CsvCase{"comma", "ГЛОР-01, ГЛОР-МР №1", "\"ГЛОР-01, ГЛОР-МР №1\""},
        CsvCase{"quote", "Реле «Пуск» \"1\"", "\"Реле «Пуск» \"\"1\"\"\""},
        CsvCase{"line_break", "две\nстроки", "\"две\nстроки\""},
        CsvCase{"arrow", "300 → 120", "300 → 120"},
        // What a spreadsheet would run is written with an apostrophe before it.
        CsvCase{"formula", "=1+1.dat", "'=1+1.dat"},
        CsvCase{"plusCommand", "+cmd|' -C calc'!A0", "'+cmd|' -C calc'!A0"},
        CsvCase{"atFunction", "@SUM(1+1)*cmd", "'@SUM(1+1)*cmd"},
        CsvCase{"minusFormula", "-2+3", "'-2+3"}, CsvCase{"tab", "\tx", "'\tx"},
        CsvCase{"carriageReturn", "\rx", "\"'\rx\""},
        CsvCase{"formulaWithComma", "=A1,B1", "\"'=A1,B1\""},
        // A plain number runs nothing and stays a number.
        CsvCase{"negativeNumber", "-5", "-5"}, CsvCase{"signedDecimal", "+3.5", "+3.5"},
        // An apostrophe of the text's own is kept by one more.
        CsvCase{"ownApostrophe", "'=x", "''=x"}, CsvCase{"apostropheWithin", "a'b", "a'b"}),
    CaseName());

TEST(JournalCsv, EntriesReadBackWithTheirHeaderAndACutLastLineIsLeftOut) {
    const JournalEntry write =
        makeEntry(WHEN, JournalKind::Write, 0, QStringLiteral("Поле, с запятой"),
                  QStringLiteral("300"), QStringLiteral("120"));
    const JournalEntry link =
        makeEntry(WHEN.addMSecs(1), JournalKind::Link, NO_MODULE, QStringLiteral("связь"),
                  QString(), QStringLiteral("нет"), QStringLiteral("нет ответа"));
    const QString text = csvLine(journalColumns()) + csvLine(write) + csvLine(link);
    JournalRead read = parseJournal(text);
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(read.entries[0], write);
    EXPECT_EQ(read.entries[1], link);

    // A writer killed in the middle of a line leaves it without its end.
    read = parseJournal(text + QStringLiteral("2025-03-14 09:27:00.000,ГЛОР"));
    EXPECT_TRUE(read.error.isEmpty());
    EXPECT_EQ(read.entries.size(), 2u);
    EXPECT_FALSE(parseJournal(QStringLiteral("a,b\r\n")).error.isEmpty());
}

// A damaged line is read past with a warning and the entries around it are kept.
TEST(JournalCsv, LinesThatAreNoEntryAreReadPastWithAWarning) {
    const JournalEntry a =
        makeEntry(WHEN, JournalKind::Write, 0, QStringLiteral("a"), QStringLiteral("1"), {});
    const JournalEntry b = makeEntry(WHEN.addSecs(1), JournalKind::Link, NO_MODULE,
                                     QStringLiteral("b"), {}, QStringLiteral("2"));
    const QString text = csvLine(journalColumns()) + csvLine(a) +
                         QStringLiteral("2025-03-14 09:27:00.000,ГЛОР-01,x,1,2,запись\r\n") +
                         QStringLiteral("вчера,,x,1,2,запись,текст\r\n") + csvLine(b) +
                         QStringLiteral("2025-03-14 09:28:00.000,ГЛ");
    const JournalRead read = parseJournal(text);
    EXPECT_TRUE(read.error.isEmpty());
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(read.entries[0], a);
    EXPECT_EQ(read.entries[1], b);
    EXPECT_EQ(read.warnings,
              (QStringList{QStringLiteral("строка 3 журнала пропущена: это не запись журнала"),
                           QStringLiteral("строка 4 журнала пропущена: это не запись журнала"),
                           QStringLiteral("строка 6 журнала пропущена: она оборвана")}));
}

TEST(JournalCsv, SentenceNamesModuleFieldAndBothValues) {
    EXPECT_EQ(entrySentence(0, QStringLiteral("Задержка вкл. 1"), QStringLiteral("300"),
                            QStringLiteral("120")),
              moduleName(0) + QStringLiteral(" · Задержка вкл. 1: 300 → 120"));
    EXPECT_EQ(entrySentence(NO_MODULE, QStringLiteral("связь"), QStringLiteral("есть"),
                            QStringLiteral("нет"), QStringLiteral("нет ответа")),
              QStringLiteral("связь: есть → нет — нет ответа"));
}

// --- State entries ---

struct BitCase {
    const char* name;
    FieldId id;
    int module;
    int reg;
    std::uint16_t bit;
    bool faultsModule = false;  // a fault: the module's STATE lamp changes after it
};

class StateBits : public ::testing::TestWithParam<BitCase> {};

// One bit of the line set and cleared again: one entry each way for its lamp (and one for the
// module's state lamp when it is a fault), with the field's caption and its value in the
// field's words.
TEST_P(StateBits, EachChangeIsOneEntry) {
    const BitCase& c = GetParam();
    const FieldDesc& f = fieldOf(c.id, c.module);
    Image before{};
    Image after{};
    setRegisterValue(after, c.reg, c.bit);
    const auto on = stateChanges(before, after, MAP_116.IMG_LEN, WHEN);
    ASSERT_EQ(on.size(), c.faultsModule ? 2u : 1u);
    if (c.faultsModule) {
        const FieldDesc& state = fieldOf(FieldId::STATE, c.module);
        EXPECT_EQ(on[1].field, wordsOf(state).caption);
        EXPECT_EQ(on[1].newValue, valueWords(state, after));
    }
    EXPECT_EQ(on[0].kind, JournalKind::State);
    EXPECT_EQ(on[0].module, c.module);
    EXPECT_EQ(on[0].field, wordsOf(f).caption);
    EXPECT_EQ(on[0].oldValue, valueWords(f, before));
    EXPECT_EQ(on[0].newValue, valueWords(f, after));
    EXPECT_NE(on[0].oldValue, on[0].newValue);
    EXPECT_EQ(on[0].time, WHEN);
    const auto off = stateChanges(after, before, MAP_116.IMG_LEN, WHEN);
    ASSERT_EQ(off.size(), on.size());
    EXPECT_EQ(off[0].oldValue, on[0].newValue);
    EXPECT_EQ(off[0].newValue, on[0].oldValue);
}

INSTANTIATE_TEST_SUITE_P(
    Journal, StateBits,
    ::testing::Values(BitCase{"input1_module3", FieldId::IN1, 3, INPUT_REG(3), 1 << 0},
                      BitCase{"input5_module9", FieldId::IN5, 9, INPUT_REG(9), 1 << 4},
                      BitCase{"output2_module0", FieldId::OUT2, 0, OUTPUT_REG(0), 1 << 1},
                      BitCase{"output1_fault_module2", FieldId::OUT1, 2, FAULT_REG(2), 1 << 0,
                              true},
                      BitCase{"relay3", FieldId::RELAY3, 0, OUTPUT_REG(0), 1 << 10},
                      BitCase{"start_signal", FieldId::CS1, 0, INPUT_REG(0), 1 << 8}),
    CaseName());

TEST(StateChanges, EqualImagesOrSettingsGiveNothing) {
    Image image{};
    for (int i = 0; i < IMAGE_SIZE; ++i) image[i] = static_cast<std::uint8_t>(i * 7);
    EXPECT_TRUE(stateChanges(image, image, MAP_116.IMG_LEN, WHEN).empty());
    Image delay = image;
    setRegisterValue(delay, DELAY_ON_1(4), 300);
    EXPECT_TRUE(stateChanges(image, delay, MAP_116.IMG_LEN, WHEN).empty());
    // Beyond the polled map nothing is compared.
    Image beyond{};
    beyond[MAP_96.IMG_LEN] = 1;
    EXPECT_TRUE(stateChanges(Image{}, beyond, MAP_96.IMG_LEN, WHEN).empty());
}

TEST(StateChanges, ModuleCountAndFirmwareInFieldOrder) {
    Image before{};
    setRegisterValue(before, MODULE_COUNT_REG, 3);
    setRegisterValue(before, FIRMWARE_REG, 0x0305);
    Image after = before;
    setRegisterValue(after, MODULE_COUNT_REG, 4);
    setRegisterValue(after, FIRMWARE_REG, 0x030C);
    setRegisterValue(after, INPUT_REG(1), 1 << 1);
    const auto entries = stateChanges(before, after, MAP_116.IMG_LEN, WHEN);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].field, wordsOf(fieldOf(FieldId::VER, COMMON_FIELD)).caption);
    EXPECT_EQ(entries[0].newValue, valueWords(fieldOf(FieldId::VER, COMMON_FIELD), after));
    EXPECT_EQ(entries[1].field, wordsOf(fieldOf(FieldId::IN2, 1)).caption);
    EXPECT_EQ(entries[2].module, COMMON_FIELD);
    EXPECT_EQ(entries[2].oldValue, QStringLiteral("3"));
    EXPECT_EQ(entries[2].newValue, QStringLiteral("4"));
}

// --- The run's file ---

TEST(JournalFileTest, HeaderOnceThenEveryEntryOnDisk) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sub/j.csv"));
    const JournalEntry entry =
        makeEntry(WHEN, JournalKind::File, NO_MODULE, QStringLiteral("a.dat"), {}, {});
    {
        JournalFile file;
        QString error;
        ASSERT_TRUE(file.open(path, error)) << error.toStdString();
        ASSERT_TRUE(file.write(entry, error));
        // On disk at once, before the file is closed.
        QFile reader(path);
        ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
        EXPECT_EQ(parseJournal(QString::fromUtf8(reader.readAll())).entries.size(), 1u);
    }
    JournalFile again;
    QString error;
    ASSERT_TRUE(again.open(path, error));
    ASSERT_TRUE(again.write(entry, error));
    QFile reader(path);
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    const JournalRead read = parseJournal(QString::fromUtf8(reader.readAll()));
    EXPECT_TRUE(read.error.isEmpty());
    EXPECT_EQ(read.entries.size(), 2u);
}

TEST(JournalFileTest, UnwritablePathIsAnError) {
    JournalFile file;
    QString error;
    EXPECT_FALSE(file.open(QStringLiteral("/proc/zarvo-journal/j.csv"), error));
    EXPECT_TRUE(error.contains(QStringLiteral("/proc/zarvo-journal/j.csv")));
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

const JournalEntry FIRST = makeEntry(WHEN, JournalKind::Write, 1, QStringLiteral("Задержка вкл. 1"),
                                     QStringLiteral("300"), QStringLiteral("120"));
const JournalEntry SECOND = makeEntry(WHEN.addSecs(1), JournalKind::Link, NO_MODULE,
                                      QStringLiteral("связь"), {}, QStringLiteral("нет"));

QByteArray header() {
    return csvLine(journalColumns()).toUtf8();
}

// A journal whose writer ended in the middle of its last line: the torn tail after the whole
// lines.
struct TornCase {
    const char* name;
    const char* tail;
    bool wholeHeader = true;  // the tail follows the header and FIRST
};

class TornJournal : public ::testing::TestWithParam<TornCase> {};

// Opened to go on, the torn line is cut off first and noted; the next entry starts a line of
// its own, and the whole file reads as a journal without a warning.
TEST_P(TornJournal, IsMendedBeforeItGoesOn) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("run.csv"));
    const QByteArray whole =
        GetParam().wholeHeader ? header() + csvLine(FIRST).toUtf8() : QByteArray();
    const QByteArray tail(GetParam().tail);
    writeBytes(path, whole + tail);

    Journal journal;
    QString error;
    ASSERT_TRUE(journal.openFile(path, error)) << error.toStdString();
    ASSERT_EQ(journal.entries().size(), 1u);  // the note of the mend
    EXPECT_EQ(journal.entries()[0].kind, JournalKind::File);
    EXPECT_TRUE(
        journal.entries()[0].text.contains(QStringLiteral("оборвана (байт: %1)").arg(tail.size())))
        << journal.entries()[0].text.toStdString();
    journal.add(SECOND);

    const QByteArray after = bytesOf(path);
    EXPECT_TRUE(after.startsWith((whole.isEmpty() ? header() : whole)));
    const JournalRead read = parseJournal(QString::fromUtf8(after));
    EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    EXPECT_TRUE(read.warnings.isEmpty()) << read.warnings.join('\n').toStdString();
    ASSERT_EQ(read.entries.size(), whole.isEmpty() ? 2u : 3u);
    EXPECT_EQ(read.entries.back(), SECOND);
}

INSTANTIATE_TEST_SUITE_P(Journal, TornJournal,
                         ::testing::Values(
                             // "Г" is D0 93: the line ends between its two bytes.
                             TornCase{"cutInsideACharacter", "2025-03-14 09:27:00.000,\xD0"},
                             TornCase{"cutInsideAQuotedLineBreak",
                                      "2025-03-14 09:27:00.000,,\"две\r\nстроки\r\n,\"ещё"},
                             TornCase{"cutBetweenCrAndLf", "2025-03-14 09:27:00.000,,a,,,файл,a\r"},
                             TornCase{"tornHeader", "время,мод", false}),
                         CaseName());

TEST(JournalFileTest, FileThatIsNoJournalIsLeftAlone) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.csv"));
    writeBytes(path, "a,b\r\nc");
    JournalFile file;
    QString error;
    EXPECT_FALSE(file.open(path, error));
    EXPECT_TRUE(error.contains(QStringLiteral("это не журнал"))) << error.toStdString();
    EXPECT_EQ(bytesOf(path), QByteArray("a,b\r\nc"));
}

TEST(JournalFileTest, ShortWriteIsCutBackToTheLastWholeLine) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("run.csv"));
    JournalFile file;
    QString error;
    ASSERT_TRUE(file.open(path, error)) << error.toStdString();
    ASSERT_TRUE(file.write(FIRST, error));
    const QByteArray before = bytesOf(path);
    {
        // Ten bytes of the next line fit: "Задержка" is cut inside a character.
        FileSizeLimit limit(before.size() + 10);
        ASSERT_TRUE(limit.ok());
        EXPECT_FALSE(file.write(FIRST, error));
        EXPECT_EQ(error, path + QStringLiteral(": превышен допустимый размер файла"));
        EXPECT_EQ(bytesOf(path), before);
        EXPECT_FALSE(file.write(SECOND, error));
        EXPECT_EQ(bytesOf(path), before);
    }
    ASSERT_TRUE(file.write(SECOND, error)) << error.toStdString();
    const JournalRead read = parseJournal(QString::fromUtf8(bytesOf(path)));
    EXPECT_TRUE(read.warnings.isEmpty());
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(read.entries[1], SECOND);
}

// While the file takes nothing the entries wait in memory, told once; a retry that still
// fails changes nothing; the retry after space came back writes them all in order and notes
// the gap. No timer: the test calls the retry as the window's timer does.
TEST(JournalRetry, EntriesWaitInMemoryAndGoInWithTheGapNotedWhenSpaceReturns) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("run.csv"));
    Journal journal;
    QStringList failed;
    int resumed = 0;
    QObject::connect(&journal, &Journal::fileFailed, [&](const QString& e) { failed << e; });
    QObject::connect(&journal, &Journal::fileResumed, [&] { ++resumed; });
    QString error;
    ASSERT_TRUE(journal.openFile(path, error)) << error.toStdString();
    journal.add(FIRST);
    const QByteArray before = bytesOf(path);
    FileSizeLimit limit(before.size() + 10);
    ASSERT_TRUE(limit.ok());
    journal.add(SECOND);
    journal.add(FIRST);
    EXPECT_EQ(failed, QStringList{path + QStringLiteral(": превышен допустимый размер файла")});
    EXPECT_TRUE(journal.fileWaiting());
    EXPECT_EQ(journal.entries().size(), 3u);  // the window has them all
    journal.retryFile(WHEN.addSecs(5));
    EXPECT_TRUE(journal.fileWaiting());
    EXPECT_EQ(bytesOf(path), before);
    EXPECT_EQ(resumed, 0);

    limit.lift();
    const QDateTime back = WHEN.addSecs(10);
    journal.retryFile(back);
    EXPECT_FALSE(journal.fileWaiting());
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(failed.size(), 1);
    const JournalRead read = parseJournal(QString::fromUtf8(bytesOf(path)));
    EXPECT_TRUE(read.warnings.isEmpty());
    ASSERT_EQ(read.entries.size(), 4u);
    EXPECT_EQ(read.entries[1], SECOND);
    EXPECT_EQ(read.entries[2], FIRST);
    const JournalEntry& gap = read.entries[3];
    EXPECT_EQ(gap, journal.entries().back());
    EXPECT_EQ(gap.kind, JournalKind::File);
    EXPECT_EQ(gap.time, back);
    EXPECT_EQ(gap.text.toStdString(),
              QStringLiteral("run.csv — журнал не записывался в файл с %1 до %2: превышен "
                             "допустимый размер файла; записей дописано из памяти: 2")
                  .arg(entryTimeText(SECOND.time), entryTimeText(back))
                  .toStdString());
    journal.retryFile(back.addSecs(5));  // nothing waits: nothing happens
    EXPECT_EQ(parseJournal(QString::fromUtf8(bytesOf(path))).entries.size(), 4u);
}

// A new journal of the data folder is made, never opened: a symlink planted at its name, be it
// dangling or to a file, is passed over for the next name and its target left alone.
TEST(JournalFileTest, NewJournalNeverFollowsASymlinkPlantedAtItsName) {
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString folder = dir.filePath(QStringLiteral("journal"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString outside = elsewhere.filePath(QStringLiteral("created-outside.csv"));
    const QString kept = elsewhere.filePath(QStringLiteral("kept.txt"));
    writeBytes(kept, "kept");
    const QString first = journalPathFor(folder, WHEN);
    ASSERT_TRUE(QFile::link(outside, first));  // dangling
    const QString second = journalPathFor(folder, WHEN);
    EXPECT_NE(second, first);
    ASSERT_TRUE(QFile::link(kept, second));

    Journal journal;
    QString error;
    ASSERT_TRUE(journal.createFile(folder, WHEN, error)) << error.toStdString();
    journal.add(FIRST);
    EXPECT_EQ(QFileInfo(journal.filePath()).fileName(),
              QStringLiteral("zarvo-2025-03-14_09-26-53-3.csv"));
    EXPECT_FALSE(QFileInfo(journal.filePath()).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(outside));
    EXPECT_EQ(bytesOf(kept), QByteArray("kept"));
    EXPECT_EQ(parseJournal(QString::fromUtf8(bytesOf(journal.filePath()))).entries.size(), 1u);
}

TEST(JournalFileTest, RunNamesByStartTimeNeverTaken) {
    QTemporaryDir dir;
    const QString first = journalPathFor(dir.path(), WHEN);
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("zarvo-2025-03-14_09-26-53.csv"));
    QFile(first).open(QIODevice::WriteOnly);
    EXPECT_EQ(QFileInfo(journalPathFor(dir.path(), WHEN)).fileName(),
              QStringLiteral("zarvo-2025-03-14_09-26-53-2.csv"));
}

void touch(const QString& path, const QDateTime& modified) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.flush();
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

TEST(JournalRetention, OlderThanNinetyDaysAndBeyondAHundredGoOthersStay) {
    QTemporaryDir dir;
    const QDateTime now = QDateTime::currentDateTime();
    // 105 recent journals, a minute apart, and two old ones.
    const QString newest = journalPathFor(dir.path(), now);
    const QString oldPath = journalPathFor(dir.path(), now.addDays(-91));
    for (int i = 0; i < 105; ++i) {
        const QDateTime t = now.addSecs(-60 * i);
        touch(journalPathFor(dir.path(), t), t);
    }
    const QDateTime old = now.addDays(-91);
    touch(oldPath, old);
    touch(dir.filePath(QStringLiteral("zarvo-old-but-mine.csv")), old);
    touch(dir.filePath(QStringLiteral("notes.txt")), old);

    const QStringList removed = pruneJournals(dir.path(), now);
    EXPECT_EQ(removed.size(), 6);
    EXPECT_TRUE(removed.contains(QFileInfo(oldPath).fileName()));
    const QStringList left = QDir(dir.path()).entryList(QDir::Files);
    EXPECT_EQ(left.size(), MAX_JOURNALS + 2);
    EXPECT_TRUE(left.contains(QStringLiteral("notes.txt")));
    EXPECT_TRUE(left.contains(QStringLiteral("zarvo-old-but-mine.csv")));
    EXPECT_TRUE(left.contains(QFileInfo(newest).fileName()));
}

}  // namespace
}  // namespace zarvo::test
