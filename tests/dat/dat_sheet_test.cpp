// SPDX-License-Identifier: GPL-3.0-or-later
// The commissioning protocol of zarvo-dat sheet: its sections with and without a journal, the
// warning for a journal of another controller, the signature block whole on one page
// whatever the length of what comes before it, and the program on a journal with a damaged
// line and with control characters in its cells and in the options.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "dat/dat_pdf.h"
#include "dat/dat_sheet.h"
#include "journal/journal_csv.h"
#include "journal/state_changes.h"
#include "support/case_name.h"

namespace zarvo::dat {
namespace {

const QString EXAMPLES = QStringLiteral(ZARVO_SOURCE_DIR "/docs/examples/");
const QDateTime START(QDate(2025, 3, 14), QTime(9, 0));

SheetInput exampleSheet() {
    SheetInput in;
    in.found = readDatFile(EXAMPLES + QStringLiteral("commissioning-before.dat")).file;
    in.left = readDatFile(EXAMPLES + QStringLiteral("commissioning-after.dat")).file;
    return in;
}

// A journal of the left file's controller with `changes` state entries of module 1's input 1.
std::vector<JournalEntry> journalOf(const Image& device, int changes) {
    std::vector<JournalEntry> entries = identityEntries(device, START);
    Image before = device;
    for (int i = 0; i < changes; ++i) {
        Image after = before;
        setRegisterValue(after, INPUT_REG(1), static_cast<std::uint16_t>(i % 2 == 0));
        for (const JournalEntry& e :
             stateChanges(before, after, MAP_116.IMG_LEN, START.addSecs(i + 1)))
            entries.push_back(e);
        before = after;
    }
    entries.push_back(makeEntry(START.addSecs(changes + 2), JournalKind::Write, 1,
                                QStringLiteral("Задержка вкл. 1"), QStringLiteral("102"),
                                QStringLiteral("15")));
    return entries;
}

QStringList pdfPages(const QString& pdf) {
    QStringList pages;
    for (int page = 1;; ++page) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                 QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
        if (!p.waitForFinished(30000) || p.exitCode() != 0) break;
        pages << QString::fromUtf8(p.readAllStandardOutput());
    }
    return pages;
}

TEST(DatSheet, WithoutAJournalItsSectionsAreLeftOut) {
    SheetInput in = exampleSheet();
    const QString without = sheetText(in);
    EXPECT_TRUE(without.contains(QStringLiteral("Задержка вкл. 1: 102 → 15")));
    EXPECT_FALSE(without.contains(QStringLiteral("Функциональная проверка")));
    EXPECT_FALSE(sheetHtml(in).contains(QStringLiteral("Функциональная проверка")));
    in.journal = journalOf(in.left.image, 2);
    const QString with = sheetText(in);
    EXPECT_TRUE(with.contains(QStringLiteral("Функциональная проверка")));
    EXPECT_TRUE(with.contains(QStringLiteral("Записи и команды наладчика")));
    EXPECT_TRUE(journalMismatches(in).isEmpty());
    EXPECT_FALSE(with.contains(QStringLiteral("Внимание")));
}

TEST(DatSheet, AJournalOfAnotherControllerIsWarnedOf) {
    SheetInput in = exampleSheet();
    Image other = in.left.image;
    setRegisterValue(other, FIRMWARE_REG, 0x0310);
    setRegisterValue(other, MODULE_COUNT_REG, 6);
    in.journal = journalOf(other, 1);
    EXPECT_EQ(journalMismatches(in).size(), 2);
    EXPECT_TRUE(sheetText(in).contains(QStringLiteral("Внимание")));
    EXPECT_TRUE(sheetHtml(in).contains(QStringLiteral("Внимание")));
}

TEST(DatSheet, SignatureBlockStaysWholeOnOnePage) {
    QTemporaryDir dir;
    SheetInput in = exampleSheet();
    // Enough lengths that the block falls across a page break for some of them.
    for (int changes = 0; changes <= 60; changes += 3) {
        SCOPED_TRACE(changes);
        in.journal = journalOf(in.left.image, changes);
        const QString pdf = dir.filePath(QStringLiteral("p%1.pdf").arg(changes));
        ASSERT_TRUE(writePdf(sheetHtml(in), sheetTitle(in), pdf).isEmpty());
        int whole = 0;
        int parts = 0;
        for (const QString& page : pdfPages(pdf)) {
            const bool heading = page.contains(QStringLiteral("Подписи"));
            const bool engineer = page.contains(QStringLiteral("Наладчик:"));
            const bool customer = page.contains(QStringLiteral("Представитель заказчика:"));
            if (heading && engineer && customer) ++whole;
            if (heading || customer) ++parts;
        }
        EXPECT_EQ(whole, 1);
        EXPECT_EQ(parts, 1);
    }
}

// The program on a journal that holds a damaged line among its entries, control characters
// (ESC, BEL, NUL, the C1 CSI) and a formula in its cells, and options with such characters and
// a line break: the line is read past with a warning on standard error and in the protocol, the
// formula is the plain text, and no control character reaches the output but the line ends of
// its own, each shown as \x1B or \u009B.
class SheetProgram : public ::testing::TestWithParam<const char*> {};

TEST_P(SheetProgram, ReadsPastADamagedLineAndShowsControlCharactersEscaped) {
    const QString format = QString::fromLatin1(GetParam());
    QTemporaryDir dir;
    const QString journal = dir.filePath(QStringLiteral("run.csv"));
    const JournalEntry before =
        makeEntry(START, JournalKind::Write, 1, QStringLiteral("\x1b[31mЗадержка\x1b[0m"),
                  QStringLiteral("102"), QStringLiteral("15"));
    const JournalEntry after = makeEntry(
        START.addSecs(2), JournalKind::Command, NO_MODULE, QStringLiteral("=1+1 Пуск"), {}, {},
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
               QStringLiteral("--format"), format});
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
