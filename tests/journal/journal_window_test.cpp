// SPDX-License-Identifier: GPL-3.0-or-later
// "Журнал": the table of the run's entries, which does no work while hidden, its filters, its
// CSV, Esc; and the journal in the whole window: the status bar's button and the note when the
// file cannot be written.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTemporaryDir>

#include "journal/journal_csv.h"
#include "support/case_name.h"
#include "support/exchange_recorder.h"
#include "support/fake_dialogs.h"
#include "support/fake_port.h"
#include "support/file_size_limit.h"
#include "ui/app/zarvo_app.h"
#include "ui/journal/journal_window.h"

namespace zarvo::test {
namespace {

const QDateTime START(QDate(2025, 3, 14), QTime(9, 0));

JournalEntry entry(int i, JournalKind kind, int module) {
    return makeEntry(START.addMSecs(i), kind, module, QStringLiteral("Поле %1").arg(i),
                     QStringLiteral("было"), QStringLiteral("стало, %1").arg(i));
}

class JournalWindowTest : public ::testing::Test {
protected:
    // 30 entries: kinds in turn, modules 0..2 in turn.
    void addEntries(int count) {
        for (int i = 0; i < count; ++i, ++added_) {
            journal.add(
                entry(added_, static_cast<JournalKind>(added_ % JOURNAL_KIND_COUNT), added_ % 3));
            window.entryAdded();
        }
    }

    Journal journal;
    FakeDialogs dialogs;
    JournalWindow window{journal, dialogs};
    int added_ = 0;
};

TEST_F(JournalWindowTest, HiddenItDoesNoTableWorkShownItHoldsEveryEntryNewestAtTheBottom) {
    addEntries(300);
    EXPECT_EQ(window.model().rowCount(), 0);
    window.show();
    EXPECT_EQ(window.model().rowCount(), 300);
    QCoreApplication::processEvents();
    const QScrollBar* bar = window.table().verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum());
    addEntries(5);
    window.flush();
    EXPECT_EQ(window.model().rowCount(), 305);
    EXPECT_EQ(window.model().entry(304).field, QStringLiteral("Поле 304"));
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), bar->maximum());  // followed
    window.hide();
    addEntries(7);
    EXPECT_EQ(window.model().rowCount(), 305);
    window.show();
    EXPECT_EQ(window.model().rowCount(), 312);
}

TEST_F(JournalWindowTest, FiltersByModuleKindAndSearchAndSavesTheRowsShownAsCsv) {
    addEntries(30);
    window.show();
    window.setModuleFilter(1);
    EXPECT_EQ(window.filter().rowCount(), 10);
    window.setKindFilter(static_cast<int>(JournalKind::Write));
    // Modules i % 3 == 1 and kinds i % 5 == 1: i = 1, 16.
    EXPECT_EQ(window.filter().rowCount(), 2);
    window.setModuleFilter(JournalFilter::ALL);
    window.setKindFilter(JournalFilter::ALL);
    window.setSearch(QStringLiteral("СТАЛО, 2"));  // case ignored: 2, 20..29
    EXPECT_EQ(window.filter().rowCount(), 11);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shown.csv"));
    QString error;
    ASSERT_TRUE(window.saveTo(path, error)) << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const JournalRead read = parseJournal(QString::fromUtf8(file.readAll()));
    ASSERT_TRUE(read.error.isEmpty());
    ASSERT_EQ(read.entries.size(), 11u);
    EXPECT_EQ(read.entries[0], journal.entries()[2]);
    EXPECT_EQ(read.entries[10], journal.entries()[29]);
}

// "CSV для Excel": the byte-order mark, then the same rows with semicolons; a field holding a
// semicolon is quoted, a comma is not. Read back with ';' it gives the entries again.
TEST_F(JournalWindowTest, SavesCsvForExcelWithSemicolonsAndAByteOrderMark) {
    journal.add(makeEntry(START, JournalKind::Write, 1, QStringLiteral("Задержка; вкл. 1"),
                          QStringLiteral("300"), QStringLiteral("1,5")));
    window.entryAdded();
    window.show();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("excel.csv"));
    QString error;
    ASSERT_TRUE(window.saveTo(path, error, JournalWindow::CsvFormat::Excel)) << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(bytes.mid(3));
    EXPECT_TRUE(text.startsWith(QStringLiteral("время;модуль;поле;было;стало;вид;текст\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral(";\"Задержка; вкл. 1\";300;1,5;запись;")))
        << text.toStdString();
    QString plain = text;
    const std::vector<QStringList> rows = parseCsv(
        plain.replace(QLatin1Char(','), QChar(0x1F)).replace(QLatin1Char(';'), QLatin1Char(',')));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].size(), 7);

    ASSERT_TRUE(window.saveTo(path, error));  // the plain CSV stays as it was
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_TRUE(again.readAll().startsWith("время,модуль"));
}

TEST_F(JournalWindowTest, EscCloses) {
    window.show();
    QShortcut* esc = nullptr;
    for (QShortcut* s : window.findChildren<QShortcut*>()) {
        if (s->key() == QKeySequence(Qt::Key_Escape)) esc = s;
    }
    ASSERT_NE(esc, nullptr);
    EXPECT_EQ(esc->context(), Qt::WindowShortcut);
    emit esc->activated();
    EXPECT_FALSE(window.isVisible());
}

TEST(JournalInWindow, StatusBarButtonOpensItAndAnUnwritableFileIsNotedWhileTheWindowGoesOn) {
    FakeDialogs dialogs;
    ZarvoApp app(dialogs, {});
    JournalWiring& journal = app.journal();
    EXPECT_TRUE(journal.failureNote().isEmpty());
    EXPECT_FALSE(journal.writeTo(QStringLiteral("/proc/zarvo-no-such/journal.csv")));
    EXPECT_FALSE(journal.failureNote().isEmpty());
    journal.journal().add(entry(0, JournalKind::File, NO_MODULE));  // kept all the same
    EXPECT_EQ(journal.journal().entries().size(), 1u);
    journal.button().click();
    EXPECT_TRUE(journal.window().isVisible());
    EXPECT_EQ(journal.window().model().rowCount(), 1);
}

// A file that fails after it was opened: the note and a running retry timer while the entries
// wait; when the retry gets them in, the note goes and the timer stops.
TEST(JournalInWindow, AFileThatFailsIsNotedAndTriedAgainUntilItTakesTheEntries) {
    QTemporaryDir dir;
    FakeDialogs dialogs;
    ZarvoApp app(dialogs, {});
    JournalWiring& journal = app.journal();
    const QString run = dir.filePath(QStringLiteral("run.csv"));
    ASSERT_TRUE(journal.writeTo(run));
    EXPECT_FALSE(journal.retryTimer().isActive());
    {
        FileSizeLimit limit(QFileInfo(run).size() + 10);
        ASSERT_TRUE(limit.ok());
        journal.journal().add(entry(0, JournalKind::File, NO_MODULE));
        EXPECT_EQ(journal.failureNote(), QStringLiteral("Журнал не записывается"));
        EXPECT_TRUE(journal.retryTimer().isActive());
        EXPECT_EQ(journal.retryTimer().interval(), Journal::FILE_RETRY_MS);
        journal.journal().retryFile(START.addSecs(5));
        EXPECT_TRUE(journal.retryTimer().isActive());
    }
    journal.journal().retryFile(START.addSecs(10));
    EXPECT_TRUE(journal.failureNote().isEmpty());
    EXPECT_FALSE(journal.retryTimer().isActive());
    QFile file(run);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(parseJournal(QString::fromUtf8(file.readAll())).entries.size(), 2u);
}

// A configuration file whose name a spreadsheet would run, loaded through the window's own
// dialog: its name is text in every CSV the journal makes (the run's file, "Сохранить…" and
// the clipboard), an apostrophe before it, and reads back as the name.
class FormulaFileName : public ::testing::TestWithParam<const char*> {};

TEST_P(FormulaFileName, IsTextInEveryCsvOfTheJournal) {
    const QString name = QString::fromUtf8(GetParam());
    const QString cell = QLatin1Char('\'') + name;
    QTemporaryDir dir;
    FakeDialogs dialogs;
    ZarvoApp app(dialogs, {});
    JournalWiring& journal = app.journal();
    const QString run = dir.filePath(QStringLiteral("run.csv"));
    ASSERT_TRUE(journal.writeTo(run));
    dialogs.openName = dir.filePath(name);
    QFile config(dialogs.openName);
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(QByteArray(IMAGE_SIZE, '\0'));
    config.close();
    app.window().CTRL->LOAD_CFG->click();
    ASSERT_FALSE(journal.journal().entries().empty());
    ASSERT_EQ(journal.journal().entries().back().field, name);

    const auto lastCells = [](const QString& csv) {
        return csv.trimmed().split(QStringLiteral("\r\n")).last().split(QLatin1Char(','));
    };
    QFile written(run);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString file = QString::fromUtf8(written.readAll());
    EXPECT_EQ(lastCells(file).value(2), cell) << file.toStdString();
    EXPECT_EQ(parseJournal(file).entries.back().field, name);

    const QString saved = dir.filePath(QStringLiteral("saved.csv"));
    QString error;
    journal.window().show();
    ASSERT_TRUE(journal.window().saveTo(saved, error)) << error.toStdString();
    QFile savedFile(saved);
    ASSERT_TRUE(savedFile.open(QIODevice::ReadOnly));
    const QString savedText = QString::fromUtf8(savedFile.readAll());
    EXPECT_EQ(lastCells(savedText).value(2), cell);
    EXPECT_EQ(parseJournal(savedText).entries.back().field, name);

    journal.window().table().selectAll();
    journal.window().copySelection();
    EXPECT_EQ(lastCells(QApplication::clipboard()->text()).value(2), cell);
}

INSTANTIATE_TEST_SUITE_P(Journal, FormulaFileName,
                         ::testing::Values("=1+1.dat", "+cmd|' -C calc'!A0", "@SUM(1+1)*cmd",
                                           "-2+3.dat"),
                         CaseName());

// A file saved is an entry; a command refused without the link is none (it was not given).
TEST(JournalInWindow, CommandsAndFilesOfTheOperatorAreEntries) {
    FakeDialogs dialogs;
    ZarvoApp app(dialogs, {});
    QTemporaryDir dir;
    dialogs.saveName = dir.filePath(QStringLiteral("found"));
    app.window().CTRL->SAVE_CFG->click();
    app.window().CTRL->GO_BUT->click();
    const auto& entries = app.journal().journal().entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].kind, JournalKind::File);
    EXPECT_EQ(entries[0].field, QStringLiteral("found.dat"));
}

// Each command the buttons store, and the module search, is named in the journal by the tool
// tip of its own button.
struct CommandWordsRow {
    const char* name;
    int reg;  // -1: the module search
    std::uint8_t value;
    const char* button;
};

const CommandWordsRow COMMAND_WORDS_ROWS[] = {
    {"Start", RUN_CMD_REG, CMD_ON, "GO_BUT"},
    {"Stop", RUN_CMD_REG, CMD_OFF, "ST_BUT"},
    {"FireAlarmReset", SERVICE_CMD_REG, CMD_ON, "RES_BUT"},
    {"FactoryRestore", SERVICE_CMD_REG, CMD_OFF, "RESTORE"},
    {"ModuleSearch", -1, 0, "FIND"},
};

class JournalCommandWords : public ::testing::TestWithParam<CommandWordsRow> {};

TEST_P(JournalCommandWords, AreTheToolTipOfTheButtonThatGivesIt) {
    const CommandWordsRow& row = GetParam();
    MainWindow window;
    FakePort port;
    ExchangeRecorder view;
    Exchange exchange(port, view);
    FakeDialogs dialogs;
    OperatorButtons buttons(*window.CTRL, exchange, dialogs);
    LinkStatusBar statusBar;
    JournalWiring journal(window, exchange, buttons, statusBar, dialogs);
    if (row.reg < 0) {
        buttons.commands.searchRequested();
    } else {
        buttons.commands.commandStored(row.reg, row.value);
    }
    const auto& entries = journal.journal().entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].kind, JournalKind::Command);
    const auto* button = window.CTRL->findChild<QPushButton*>(QString::fromLatin1(row.button));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->toolTip().isEmpty());
    EXPECT_EQ(entries[0].field, button->toolTip());
}

INSTANTIATE_TEST_SUITE_P(Commands, JournalCommandWords, ::testing::ValuesIn(COMMAND_WORDS_ROWS),
                         CaseName());

}  // namespace
}  // namespace zarvo::test
