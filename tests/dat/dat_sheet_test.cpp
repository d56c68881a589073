// SPDX-License-Identifier: GPL-3.0-or-later
// The commissioning protocol's content: its date is the test's, never the day it is made; its
// summary and conclusion follow the results; its changes are settings in words and its commands
// the buttons' captions; the warning for a journal of another controller; the text and the
// HTML carry the same cells; the program on a journal with a damaged line and with control
// characters in its cells and in the options.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "dat/dat_sheet.h"
#include "dat/protocol_facts.h"
#include "journal/journal_csv.h"
#include "journal/state_changes.h"
#include "support/case_name.h"

namespace zarvo::dat {
namespace {

const QString EXAMPLES = QStringLiteral(ZARVO_SOURCE_DIR "/docs/examples/");

SheetInput exampleSheet() {
    SheetInput in;
    in.found = readDatFile(EXAMPLES + QStringLiteral("commissioning-before.dat")).file;
    in.left = readDatFile(EXAMPLES + QStringLiteral("commissioning-after.dat")).file;
    in.number = QStringLiteral("17");
    return in;
}

QDateTime at(int day, int hour, int minute = 0) {
    return QDateTime(QDate(2025, 3, day), QTime(hour, minute));
}

// A journal of the left file's controller with `changes` state entries of module 1's input 1.
std::vector<JournalEntry> journalOf(const Image& device, int changes, const QDateTime& start) {
    std::vector<JournalEntry> entries = identityEntries(device, start);
    Image before = device;
    for (int i = 0; i < changes; ++i) {
        Image after = before;
        setRegisterValue(after, INPUT_REG(1), static_cast<std::uint16_t>(i % 2 == 0));
        for (const JournalEntry& e :
             stateChanges(before, after, MAP_116.IMG_LEN, start.addSecs(i + 1)))
            entries.push_back(e);
        before = after;
    }
    return entries;
}

TestRecord recordOf(std::initializer_list<PointState> states, const QDateTime& when) {
    TestRecord t;
    t.first = when;
    t.last = when;
    int n = 0;
    for (PointState s : states) {
        PointRecord p;
        p.point.id = QStringLiteral("m1.in%1.active").arg(++n);
        p.point.module = 1;
        p.point.text = QStringLiteral("Вход %1 срабатывает").arg(n);
        if (s == PointState::Observed) p.observations.push_back({when, QStringLiteral("вкл."), {}});
        TestVerdict v;
        v.at = when;
        v.result = s == PointState::Passed   ? TestResult::Pass
                   : s == PointState::Failed ? TestResult::Fail
                                             : TestResult::Skipped;
        v.deficiency =
            s == PointState::Failed ? QStringLiteral("Вход %1 не срабатывает").arg(n) : QString();
        if (s == PointState::Passed || s == PointState::Failed || s == PointState::Skipped)
            p.verdicts.push_back(v);
        t.points.push_back(p);
    }
    return t;
}

// The rows of the text form's table that holds `key` in its first cell.
QString valueOfRow(const QString& text, const QString& key) {
    const QRegularExpression row(
        QStringLiteral("^  %1 \\| (.*)$").arg(QRegularExpression::escape(key)),
        QRegularExpression::MultilineOption);
    return row.match(text).captured(1);
}

// What lies between a heading of the text form and the next.
QString sectionOf(const QString& text, const QString& heading) {
    const qsizetype from = text.indexOf(QStringLiteral("== %1 ==").arg(heading));
    if (from < 0) return {};
    const qsizetype to = text.indexOf(QStringLiteral("\n== "), from + 1);
    return text.mid(from, to < 0 ? -1 : to - from);
}

struct DateCase {
    const char* name;
    std::vector<QDateTime> journal;  // the times of the journal's entries
    std::vector<QDateTime> record;   // the test record's first and last time
    const char* expected;
};

void PrintTo(const DateCase& c, std::ostream* os) {
    *os << c.name;
}

class ProtocolDate : public ::testing::TestWithParam<DateCase> {};

TEST_P(ProtocolDate, IsTheSpanOfJournalAndTestRecordNeverToday) {
    SheetInput in = exampleSheet();
    const DateCase& c = GetParam();
    if (!c.journal.empty()) {
        in.journal = std::vector<JournalEntry>{};
        for (const QDateTime& t : c.journal)
            in.journal->push_back(makeEntry(t, JournalKind::Link, NO_MODULE, {}, {}, {}, "x"));
    }
    if (!c.record.empty()) {
        in.test = recordOf({PointState::Passed}, c.record.front());
        in.test->last = c.record.back();
    }
    in.issued = QDate(2025, 4, 1);
    const QString text = sheetText(in);
    EXPECT_EQ(valueOfRow(text, QStringLiteral("Дата проверки")), QString::fromUtf8(c.expected));
    EXPECT_EQ(valueOfRow(text, QStringLiteral("Дата выдачи протокола")),
              QStringLiteral("01.04.2025"));
    EXPECT_FALSE(text.contains(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))));
}

INSTANTIATE_TEST_SUITE_P(
    DatSheet, ProtocolDate,
    ::testing::Values(
        DateCase{"journalOfOneDay", {at(14, 9), at(14, 17)}, {}, "14.03.2025"},
        DateCase{"journalPastMidnight", {at(14, 23), at(15, 1)}, {}, "14.03.2025–15.03.2025"},
        DateCase{"recordAlone", {}, {at(14, 10), at(16, 12)}, "14.03.2025–16.03.2025"},
        DateCase{"recordAfterJournal", {at(13, 18)}, {at(14, 10)}, "13.03.2025–14.03.2025"},
        DateCase{"neither", {}, {}, "не известна (нет ни журнала, ни записи проверки)"}),
    test::CaseName());

TEST(DatSheet, ARecordsOffsetKeepsItsOwnDay) {
    // 23:30 at +03:00 is 20:30 UTC and 15:30 in a zone five hours behind: still the 14th.
    TestRecord t;
    t.first = QDateTime::fromString(QStringLiteral("2025-03-14T23:30:00+03:00"), Qt::ISODate);
    t.last = t.first;
    EXPECT_EQ(dateSpanWords(testDates(nullptr, &t)), QStringLiteral("14.03.2025"));
}

using S = PointState;

struct ConclusionCase {
    const char* name;
    std::vector<PointState> states;
    bool withRecord;
    const char* conclusion;
};

void PrintTo(const ConclusionCase& c, std::ostream* os) {
    *os << c.name;
}

class ProtocolConclusion : public ::testing::TestWithParam<ConclusionCase> {};

TEST_P(ProtocolConclusion, FollowsTheResultsInTheSummary) {
    SheetInput in = exampleSheet();
    const ConclusionCase& c = GetParam();
    if (c.withRecord) {
        in.test = recordOf({}, at(14, 10));
        for (PointState s : c.states) {
            TestRecord one = recordOf({s}, at(14, 10));
            one.points[0].point.id += QString::number(in.test->points.size());
            in.test->points.push_back(one.points[0]);
        }
    }
    const QString text = sheetText(in);
    const QString summary = sectionOf(text, QStringLiteral("Итоги проверки"));
    EXPECT_EQ(valueOfRow(summary, QStringLiteral("Заключение")), QString::fromUtf8(c.conclusion));
    if (!c.withRecord) return;
    const auto count = [&](PointState s) {
        return QString::number(std::count(c.states.begin(), c.states.end(), s));
    };
    EXPECT_EQ(valueOfRow(summary, QStringLiteral("Годен")), count(PointState::Passed));
    EXPECT_EQ(valueOfRow(summary, QStringLiteral("Не годен")), count(PointState::Failed));
    EXPECT_EQ(valueOfRow(summary, QStringLiteral("Не проверено")),
              QString::number(std::count(c.states.begin(), c.states.end(), PointState::NotChecked) +
                              std::count(c.states.begin(), c.states.end(), PointState::Observed)));
    // Each open deficiency stands in the summary, and none when nothing failed.
    const bool failed = count(PointState::Failed) != QStringLiteral("0");
    EXPECT_EQ(summary.contains(QStringLiteral("не срабатывает")), failed);
    EXPECT_EQ(summary.contains(QStringLiteral("Открытых недостатков нет.")), !failed);
}

INSTANTIATE_TEST_SUITE_P(
    DatSheet, ProtocolConclusion,
    ::testing::Values(
        ConclusionCase{"allPassed", {S::Passed, S::Passed}, true, "работоспособна"},
        ConclusionCase{"passedAndSkipped", {S::Passed, S::Skipped}, true, "работоспособна"},
        ConclusionCase{"oneFailed", {S::Passed, S::Failed}, true, "не работоспособна"},
        ConclusionCase{"failedAndUnchecked", {S::Failed, S::NotChecked}, true, "не работоспособна"},
        ConclusionCase{"oneUnchecked", {S::Passed, S::NotChecked}, true, "проверка не завершена"},
        ConclusionCase{
            "observedNotJudged", {S::Passed, S::Observed}, true, "проверка не завершена"},
        ConclusionCase{"allSkipped", {S::Skipped}, true, "проверка не завершена"},
        ConclusionCase{"emptyPlan", {}, true, "проверка не завершена"},
        ConclusionCase{"noRecord", {}, false, "проверка не завершена"}),
    test::CaseName());

TEST(DatSheet, ChangesAreSettingsInWordsAndCommandsTheirButtons) {
    SheetInput in = exampleSheet();
    in.journal = journalOf(in.left.image, 4, at(14, 9));
    in.journal->push_back(makeEntry(at(14, 10), JournalKind::Command, COMMON_FIELD,
                                    QStringLiteral("Ком. сигнал ПУСК"), {}, {},
                                    QStringLiteral("команда дана")));
    in.journal->push_back(makeEntry(at(14, 10, 1), JournalKind::Command, COMMON_FIELD,
                                    QStringLiteral("Ком. сигнал ПУСК"), {}, QStringLiteral("170"),
                                    QStringLiteral("подтверждено прибором")));
    in.journal->push_back(makeEntry(
        at(14, 10, 5), JournalKind::Command, COMMON_FIELD, QStringLiteral("Сброс сигнала ПОЖАР"),
        {}, QStringLiteral("170"), QStringLiteral("подтверждено прибором")));
    const QString text = sheetText(in);
    const QString changes = sectionOf(text, QStringLiteral("Изменения, внесённые при наладке"));
    EXPECT_TRUE(changes.contains(QStringLiteral("Модуль | Параметр | Было | Стало")));
    EXPECT_TRUE(changes.contains(QStringLiteral("Привод · Задержка вкл. 1 | 102 | 15")));
    EXPECT_FALSE(text.contains(QStringLiteral("0x"))) << "no register in hex anywhere";
    EXPECT_FALSE(changes.contains(QStringLiteral("регистр"))) << "no status row";
    EXPECT_FALSE(changes.contains(QStringLiteral("(состояние)")));
    EXPECT_TRUE(changes.contains(QStringLiteral("«Пуск» | команда дана")));
    EXPECT_TRUE(changes.contains(QStringLiteral("«Пуск» | подтверждено прибором")));
    EXPECT_TRUE(changes.contains(QStringLiteral("«Сброс» | подтверждено прибором")));
    EXPECT_FALSE(changes.contains(QStringLiteral("170")));
    // The journal's input changes are no part of the protocol unless asked for as an appendix.
    EXPECT_FALSE(text.contains(QStringLiteral("Приложение")));
    in.appendix = true;
    EXPECT_TRUE(sheetText(in).contains(QStringLiteral("Приложение. Журнал")));
}

TEST(DatSheet, AJournalOfAnotherControllerIsWarnedOf) {
    SheetInput in = exampleSheet();
    Image other = in.left.image;
    setRegisterValue(other, FIRMWARE_REG, 0x0310);
    setRegisterValue(other, MODULE_COUNT_REG, 6);
    in.journal = journalOf(other, 1, at(14, 9));
    EXPECT_EQ(journalMismatches(in).size(), 2);
    EXPECT_TRUE(sheetText(in).contains(QStringLiteral("Внимание")));
    EXPECT_TRUE(sheetHtml(in).contains(QStringLiteral("Внимание")));
    in.journal = journalOf(in.left.image, 1, at(14, 9));
    EXPECT_TRUE(journalMismatches(in).isEmpty());
    // A test record names its controller in its header.
    in.test = recordOf({S::Passed}, at(14, 10));
    in.test->firmware = QStringLiteral("3.05");
    in.test->modules = moduleCountOf(in.left.image);
    EXPECT_TRUE(journalMismatches(in).isEmpty());
    in.test->firmware = QStringLiteral("3.10");
    in.test->modules = 6;
    EXPECT_EQ(journalMismatches(in).size(), 2);
}

// The text and the HTML are two renderings of one document: every cell of one is in the other.
TEST(DatSheet, TextAndHtmlCarryTheSameCells) {
    SheetInput in = exampleSheet();
    in.journal = journalOf(in.left.image, 3, at(14, 9));
    in.test = recordOf({S::Passed, S::Failed, S::Skipped, S::Observed}, at(14, 10));
    in.appendix = true;
    const Document doc = sheetDocument(in);
    const QString text = documentText(doc);
    const QString html = documentHtml(doc);
    int cells = 0;
    for (const DocBlock& b : doc.blocks) {
        for (const QStringList& row : b.table.rows) {
            for (const QString& cell : row) {
                ++cells;
                EXPECT_TRUE(text.contains(cell)) << cell.toStdString();
                EXPECT_TRUE(html.contains(cell.toHtmlEscaped())) << cell.toStdString();
            }
        }
        if (!b.text.isEmpty()) {
            EXPECT_TRUE(html.contains(b.text.toHtmlEscaped()));
        }
    }
    EXPECT_GT(cells, 100);
    EXPECT_TRUE(html.contains(QStringLiteral("<thead>"))) << "the browser repeats the header";
}

// The program on a journal that holds a damaged line among its entries, control characters
// (ESC, BEL, NUL, the C1 CSI) and a formula in its cells, and options with such characters and
// a line break: the line is read past with a warning on standard error and in the protocol, the
// formula is the plain text, and no control character reaches the output but the line ends of
// its own, each shown as \x1B or \u009B. The journal's entries stand in its appendix.
class SheetProgram : public ::testing::TestWithParam<const char*> {};

TEST_P(SheetProgram, ReadsPastADamagedLineAndShowsControlCharactersEscaped) {
    const QString format = QString::fromLatin1(GetParam());
    QTemporaryDir dir;
    const QString journal = dir.filePath(QStringLiteral("run.csv"));
    const JournalEntry before =
        makeEntry(at(14, 9), JournalKind::Write, 1, QStringLiteral("\x1b[31mЗадержка\x1b[0m"),
                  QStringLiteral("102"), QStringLiteral("15"));
    const JournalEntry after = makeEntry(
        at(14, 9).addSecs(2), JournalKind::Command, NO_MODULE, QStringLiteral("=1+1 Пуск"), {}, {},
        QStringLiteral("звонок\x07 ноль") + QChar(0) + QChar(0x9B) + QStringLiteral("2J"));
    QFile file(journal);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write((csvLine(journalColumns()) + csvLine(before) +
                QStringLiteral("2025-03-14 09:00:01.000,ГЛОР-01,обрывок\r\n") + csvLine(after))
                   .toUtf8());
    file.close();

    QProcess dat;
    dat.start(QStringLiteral(ZARVO_DAT_PATH),
              {QStringLiteral("sheet"), QStringLiteral("--found"),
               EXAMPLES + QStringLiteral("commissioning-before.dat"), QStringLiteral("--left"),
               EXAMPLES + QStringLiteral("commissioning-after.dat"), QStringLiteral("--journal"),
               journal, QStringLiteral("--site"), QStringLiteral("\x1b]0;чужой\x07Склад"),
               QStringLiteral("--engineer"), QStringLiteral("Иванов\nПодпись: ________"),
               QStringLiteral("--journal-appendix"), QStringLiteral("--format"), format});
    ASSERT_TRUE(dat.waitForFinished(60000));
    const QString err = QString::fromUtf8(dat.readAllStandardError());
    const QString out = QString::fromUtf8(dat.readAllStandardOutput());
    EXPECT_EQ(dat.exitCode(), 0) << err.toStdString();
    EXPECT_EQ(err.toStdString(),
              "zarvo-dat: внимание: строка 3 журнала пропущена: это не запись журнала\n");
    EXPECT_TRUE(out.contains(QStringLiteral("строка 3 журнала пропущена")));
    for (const QChar c : out) {
        const bool control = c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0);
        ASSERT_TRUE(!control || c == QLatin1Char('\n')) << "U+" << std::hex << c.unicode();
    }
    for (const char* shown :
         {"\\x1B]0;чужой\\x07Склад", "Иванов\\nПодпись: ________", "\\x1B[31mЗадержка\\x1B[0m",
          "=1+1 Пуск — звонок\\x07 ноль\\x00\\u009B2J"})
        EXPECT_TRUE(out.contains(QString::fromUtf8(shown))) << shown << "\n" << out.toStdString();
    // The cell's apostrophe, written before the formula, is not part of the text.
    EXPECT_FALSE(out.contains(QStringLiteral("'=1+1")));
}

INSTANTIATE_TEST_SUITE_P(Formats, SheetProgram, ::testing::Values("text", "html"),
                         test::CaseName());

}  // namespace
}  // namespace zarvo::dat
