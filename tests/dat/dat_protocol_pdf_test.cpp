// SPDX-License-Identifier: GPL-3.0-or-later
// The protocol as zarvo-dat prints it to PDF, read back page by page with pdftotext: page 1
// holds the title block with each input's SHA-256, the summary and the whole signature block;
// every page names the protocol and "стр. N из M"; a table's header repeats on each page it runs
// onto and never ends a page; no row of the journal's appendix is lost or doubled at a break;
// --from/--to bound the appendix.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "dat/document.h"
#include "journal/journal_csv.h"

namespace zarvo {
namespace {

const QString EXAMPLES = QStringLiteral(ZARVO_SOURCE_DIR "/docs/examples/");
const QString FOUND = EXAMPLES + QStringLiteral("commissioning-before.dat");
const QString LEFT = EXAMPLES + QStringLiteral("commissioning-after.dat");
const QString TEST_RECORD =
    QStringLiteral(ZARVO_SOURCE_DIR "/tests/dat/fixtures/functional-test.jsonl");

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

Outcome run(const QString& program, const QStringList& args) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");  // the program must not need a display of its own
    process.setProcessEnvironment(env);
    process.start(program, args);
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// A journal of `entries` input changes, one a second from 14.03.2025 10:00:00, each with its
// number in its text so that each row can be found again.
QString writeJournal(const QString& path, int entries) {
    QString csv = csvLine(journalColumns());
    const QDateTime start(QDate(2025, 3, 14), QTime(10, 0));
    for (int i = 0; i < entries; ++i)
        csv += csvLine(makeEntry(start.addSecs(i), JournalKind::State, 1, QStringLiteral("Вход 1"),
                                 QStringLiteral("выкл."), QStringLiteral("вкл."),
                                 QStringLiteral("запись %1").arg(i)));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(csv.toUtf8());
    return path;
}

QStringList pagesOf(const QString& pdf) {
    const Outcome info = run(QStringLiteral("pdfinfo"), {pdf});
    const int count =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info.out).captured(1).toInt();
    QStringList pages;
    for (int n = 1; n <= count; ++n)
        pages << run(QStringLiteral("pdftotext"),
                     {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(n),
                      QStringLiteral("-l"), QString::number(n), pdf, QStringLiteral("-")})
                     .out;
    return pages;
}

QString sha256sum(const QString& path) {
    return run(QStringLiteral("sha256sum"), {path}).out.section(QLatin1Char(' '), 0, 0);
}

class ProtocolPdf : public ::testing::Test {
protected:
    QStringList make(const QStringList& extra) {
        const QString pdf = dir.filePath(QStringLiteral("protocol.pdf"));
        QFile::remove(pdf);
        const Outcome r =
            run(QStringLiteral(ZARVO_DAT_PATH),
                QStringList{QStringLiteral("sheet"), QStringLiteral("--found"), FOUND,
                            QStringLiteral("--left"), LEFT, QStringLiteral("--number"),
                            QStringLiteral("17"), QStringLiteral("--pdf"), pdf} +
                    extra);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return pagesOf(pdf);
    }

    QTemporaryDir dir;
};

TEST_F(ProtocolPdf, FirstPageIsTitleHashesSummaryAndSignatures) {
    const QString journal = writeJournal(dir.filePath(QStringLiteral("j.csv")), 5);
    const QStringList pages =
        make({QStringLiteral("--journal"), journal, QStringLiteral("--test"), TEST_RECORD,
              QStringLiteral("--witness"), QStringLiteral("Петров П. П."),
              QStringLiteral("--issued"), QStringLiteral("01.04.2025")});
    ASSERT_GE(pages.size(), 2);
    const QString first = pages[0].simplified();
    EXPECT_TRUE(
        first.contains(QStringLiteral("Протокол пусконаладки и функциональной проверки № 17")));
    EXPECT_TRUE(first.contains(QStringLiteral("Дата проверки 14.03.2025–15.03.2025")));
    EXPECT_TRUE(first.contains(QStringLiteral("Дата выдачи протокола 01.04.2025")));
    EXPECT_TRUE(first.contains(QStringLiteral("ZARVO 3.20")));
    for (const QString& file : {FOUND, LEFT, journal, TEST_RECORD}) {
        const QString hash = sha256sum(file);
        ASSERT_EQ(hash.size(), 64);
        // A long hash may wrap in its cell: compare without the spaces of the layout.
        EXPECT_TRUE(QString(first).remove(QLatin1Char(' ')).contains(hash)) << file.toStdString();
    }
    for (const char* part : {"Итоги проверки", "Заключение проверка не завершена", "Подписи",
                             "Наладчик:", "Представитель заказчика:", "Свидетель: Петров П. П."})
        EXPECT_TRUE(first.contains(QString::fromUtf8(part))) << part;
    EXPECT_FALSE(first.contains(QStringLiteral("Настройки, оставленные")))
        << "page 1 is the summary";
    const QString all = pages.join(QLatin1Char('\n'));
    EXPECT_EQ(all.count(QStringLiteral("Представитель заказчика:")), 1);
    EXPECT_FALSE(all.contains(QStringLiteral("запись 3"))) << "no journal unless asked for";
}

TEST_F(ProtocolPdf, EveryPageIsNumberedAndHeadersRepeatWithRowsUnderThem) {
    const int entries = 400;
    const QString journal = writeJournal(dir.filePath(QStringLiteral("j.csv")), entries);
    const QStringList pages = make({QStringLiteral("--journal"), journal, QStringLiteral("--test"),
                                    TEST_RECORD, QStringLiteral("--journal-appendix")});
    ASSERT_GE(pages.size(), 6);
    const QRegularExpression header(QStringLiteral("Время\\s+Вид\\s+Запись"));
    const QRegularExpression row(QStringLiteral("запись (\\d+)\\b"));
    std::vector<int> seen(entries, 0);
    bool inAppendix = false;
    for (int n = 0; n < pages.size(); ++n) {
        SCOPED_TRACE(n + 1);
        const QString& page = pages[n];
        EXPECT_TRUE(page.simplified().contains(
            QStringLiteral("Протокол № 17 · стр. %1 из %2").arg(n + 1).arg(pages.size())));
        inAppendix = inAppendix || page.contains(QStringLiteral("Приложение. Журнал"));
        if (!inAppendix) continue;
        // The header stands above the rows on every page of the appendix, and a row follows it.
        const QRegularExpressionMatch h = header.match(page);
        ASSERT_TRUE(h.hasMatch());
        EXPECT_TRUE(row.match(page, h.capturedEnd()).hasMatch());
        for (auto it = row.globalMatch(page); it.hasNext();) ++seen[it.next().captured(1).toUInt()];
    }
    for (int i = 0; i < entries; ++i) EXPECT_EQ(seen[i], 1) << "row " << i;
    // No page of the whole protocol ends on a table's header: each header has a row below it.
    for (int n = 0; n < pages.size(); ++n) {
        const QStringList lines = pages[n].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QStringList body;
        for (const QString& l : lines)
            if (!l.contains(QStringLiteral("стр. "))) body << l;
        ASSERT_FALSE(body.isEmpty());
        for (const char* head : {"Время", "Точка", "Параметр", "Проверенный модуль"})
            EXPECT_FALSE(body.last().trimmed().startsWith(QString::fromUtf8(head)))
                << "page " << n + 1 << " ends on a header: " << body.last().toStdString();
    }
}

TEST_F(ProtocolPdf, FromAndToBoundTheAppendix) {
    const QString journal = writeJournal(dir.filePath(QStringLiteral("j.csv")), 120);
    const QStringList pages =
        make({QStringLiteral("--journal"), journal, QStringLiteral("--journal-appendix"),
              QStringLiteral("--from"), QStringLiteral("10:01"), QStringLiteral("--to"),
              QStringLiteral("14.03.2025 10:01:09")});
    const QString all = pages.join(QLatin1Char('\n'));
    EXPECT_FALSE(all.contains(QStringLiteral("запись 59 ")));
    EXPECT_TRUE(all.contains(QStringLiteral("запись 60")));
    EXPECT_TRUE(all.contains(QStringLiteral("запись 69")));
    EXPECT_FALSE(all.contains(QStringLiteral("запись 70")));
}

TEST_F(ProtocolPdf, RefusesASpanWithoutTheAppendixAndABadDate) {
    const QString pdf = dir.filePath(QStringLiteral("x.pdf"));
    const QStringList base{QStringLiteral("sheet"),
                           QStringLiteral("--found"),
                           FOUND,
                           QStringLiteral("--left"),
                           LEFT,
                           QStringLiteral("--pdf"),
                           pdf};
    for (const QStringList& extra :
         {QStringList{QStringLiteral("--from"), QStringLiteral("10:00")},
          QStringList{QStringLiteral("--issued"), QStringLiteral("32.13.2025")},
          QStringList{QStringLiteral("--journal-appendix")},
          QStringList{QStringLiteral("--test"), LEFT}}) {
        const Outcome r = run(QStringLiteral(ZARVO_DAT_PATH), base + extra);
        EXPECT_EQ(r.exitCode, 2) << extra.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
        EXPECT_FALSE(QFile::exists(pdf));
    }
}

}  // namespace
}  // namespace zarvo

namespace zarvo::dat {
namespace {

// Filler paragraphs push a heading, a subheading and a table down the page line by line, so
// that for some of the lengths each of them would fall at a page's foot: none may stand there
// without the table's header and first row, and the header never ends a page.
TEST(DocumentPdf, NoHeadingOrTableHeaderEndsAPage) {
    QTemporaryDir dir;
    for (int filler = 40; filler <= 64; ++filler) {
        SCOPED_TRACE(filler);
        Document doc;
        doc.footer = QStringLiteral("Протокол № 1");
        for (int i = 0; i < filler; ++i) doc.paragraph(QStringLiteral("строка %1").arg(i));
        doc.heading(QStringLiteral("Раздел"));
        doc.subheading(QStringLiteral("Подраздел"));
        DocTable t;
        t.header = {QStringLiteral("Колонка А"), QStringLiteral("Колонка Б")};
        for (int r = 0; r < 3; ++r) t.rows.push_back({QStringLiteral("ряд %1").arg(r), "x"});
        doc.table(t);
        const QString pdf = dir.filePath(QStringLiteral("d%1.pdf").arg(filler));
        ASSERT_TRUE(writeDocumentPdf(doc, pdf).isEmpty());
        const QStringList pages = pagesOf(pdf);
        int headings = 0;
        for (const QString& page : pages) {
            if (!page.contains(QStringLiteral("Раздел"))) continue;
            ++headings;
            EXPECT_TRUE(page.contains(QStringLiteral("Подраздел")));
            EXPECT_TRUE(page.contains(QStringLiteral("Колонка А")));
            EXPECT_TRUE(page.contains(QStringLiteral("ряд 0")));
        }
        EXPECT_EQ(headings, 1);
    }
}

}  // namespace
}  // namespace zarvo::dat
