// SPDX-License-Identifier: GPL-3.0-or-later
// The journal's core without a window: the CSV and its parser, the state entries between two
// device images, the run's file and the retention of old journals.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "image/field_captions.h"
#include "image/field_table.h"
#include "journal/journal_csv.h"
#include "journal/journal_file.h"
#include "journal/state_changes.h"
#include "support/case_name.h"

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
    ::testing::Values(CsvCase{"plain", "Задержка вкл. 1", "Задержка вкл. 1"},
                      CsvCase{"empty", "", ""},
                      CsvCase{"comma", "ГЛОР-01, ГЛОР-МР №1", "\"ГЛОР-01, ГЛОР-МР №1\""},
                      CsvCase{"quote", "Реле «Пуск» \"1\"", "\"Реле «Пуск» \"\"1\"\"\""},
                      CsvCase{"line_break", "две\nстроки", "\"две\nстроки\""},
                      CsvCase{"arrow", "300 → 120", "300 → 120"}),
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
