// SPDX-License-Identifier: GPL-3.0-or-later
// The operator's choices kept between runs: each written when it changes, put back by the next
// run, the command line over them, a port that is gone left to the start-up choice, and all
// forgotten by --reset-settings. The settings of this program go to a temporary
// XDG_CONFIG_HOME, never the user's own.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>

#include "image/list_items.h"
#include "support/fake_dialogs.h"
#include "support/fake_serial_port.h"
#include "ui/app/zarvo_app.h"
#include "ui/port/user_settings.h"

namespace zarvo {
namespace {

// Set before main, so before any settings object reads where the user's settings are.
QTemporaryDir& configHome() {
    // A static inside a function is created on the first call, so it is ready when the initialiser
    // below asks for it during static initialisation. The folder lasts for the whole test program
    // and is removed at its end.
    static QTemporaryDir dir;
    return dir;
}
// Keeps the result of qputenv, so that SetUp can stop a test if the variable was not set, before
// anything touches settings elsewhere.
const bool CONFIG_HOME_SET = [] {
    return qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome().path()));
}();

QString settingsFile() {
    // The tests read this file through a plain QSettings in INI format, and so check the stored
    // keys themselves and not only what UserSettings gives back.
    return QDir(configHome().path()).filePath(QStringLiteral("zarvo/zarvo.conf"));
}

// Several passes, because handling the events of one, such as a show or a resize, can post further
// ones.
void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// One run of the program: the whole window on fake port lists, its settings in the file.
struct ProgramRun {
    // The fake enumerator is kept as a raw pointer while the app takes ownership of it, so its
    // lists can still be filled in here. That has to happen before start(), which makes the
    // start-up choice of port.
    explicit ProgramRun(const QStringList& present, const QStringList& commandLine = {})
        : enumerator(new test::FakePortEnumerator),
          app(dialogs, commandLine, std::unique_ptr<PortEnumerator>(enumerator), &settings) {
        enumerator->names = present;
        // Marks ttyZUSB1 as an adapter; with nothing remembered, the tests expect the program to
        // choose it over ttyZ0.
        enumerator->adapters = {QStringLiteral("ttyZUSB1")};
        app.start();
    }
    // Writes the settings out while they still exist, so the next ProgramRun in the same test
    // finds them.
    ~ProgramRun() { settings.sync(); }
    ControlPanel& panel() { return *app.window().CTRL; }
    QStringList comItems() {
        QStringList items;
        for (int i = 0; i < panel().COM->count(); ++i) items << panel().COM->itemText(i);
        return items;
    }

    // The order of the members matters: `app` is given the settings, the dialogs and the
    // enumerator, so it is declared last, built last and destroyed first.
    UserSettings settings;
    test::FakeDialogs dialogs;
    test::FakePortEnumerator* enumerator;  // owned by the app
    ZarvoApp app;
};

const QStringList PRESENT{QStringLiteral("ttyZ0"), QStringLiteral("ttyZUSB1")};

class RememberedSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a valid temporary folder the test stops here, before forget() could clear
        // settings in another place.
        ASSERT_TRUE(CONFIG_HOME_SET && configHome().isValid());
        // All tests share one settings file, so each starts by emptying it.
        UserSettings::forget();
    }
    QTemporaryDir files;
};

TEST_F(RememberedSettingsTest, ChoicesAreWrittenWhenTheyChangeAndComeBackNextRun) {
    QRect windowGeometry, monitorGeometry, journalGeometry;
    {
        // The inner block ends the first run before the second begins, as closing and restarting
        // the program would.
        ProgramRun first(PRESENT);
        EXPECT_EQ(first.app.port().portName(), "ttyZUSB1") << "nothing remembered: the adapter";
        first.panel().COM->setCurrentIndex(first.panel().COM->findText("ttyZ0"));
        first.panel().PCSPD->setCurrentIndex(first.panel().PCSPD->findText("19200"));
        first.panel().SENDADR->setText(QStringLiteral("12"));
        MainWindow& win = first.app.window();
        // The window starts maximised; it has to return to the normal state before a geometry can
        // be given to it.
        win.setWindowState(Qt::WindowNoState);
        win.show();
        win.setGeometry(100, 80, 1000, 650);
        settle();
        // The geometry is read back after settling and not assumed to be the one asked for, since
        // the platform may adjust it. The next run is compared with what was really in force.
        windowGeometry = win.geometry();
        TrafficMonitor& monitor = first.app.diagnostics().monitor();
        first.app.diagnostics().showMonitor();
        monitor.setGeometry(300, 200, 700, 400);
        settle();
        monitorGeometry = monitor.geometry();
        JournalWindow& journal = first.app.journal().window();
        first.app.journal().showWindow();
        journal.setGeometry(350, 250, 640, 360);
        settle();
        journalGeometry = journal.geometry();
        first.dialogs.saveName = files.filePath(QStringLiteral("plant"));
        first.panel().SAVE_CFG->click();
        settle();
        // Written when they change, not only at the end of the run.
        QSettings file(settingsFile(), QSettings::IniFormat);
        EXPECT_EQ(file.value("link/port").toString(), "ttyZ0");
        EXPECT_EQ(file.value("link/speed").toString(), "19200");
        EXPECT_EQ(file.value("link/address").toString(), "12");
        EXPECT_EQ(file.value("files/folder").toString(), files.path());
        EXPECT_FALSE(file.value("window/geometry").toByteArray().isEmpty());
        EXPECT_FALSE(file.value("monitor/geometry").toByteArray().isEmpty());
        EXPECT_FALSE(file.value("journal/geometry").toByteArray().isEmpty());
    }

    ProgramRun next(PRESENT);
    EXPECT_EQ(next.app.port().portName(), "ttyZ0");
    EXPECT_EQ(next.panel().COM->currentText(), "ttyZ0");
    EXPECT_EQ(next.panel().PCSPD->currentText(), "19200");
    EXPECT_EQ(next.app.port().baudRate(), 19200);
    EXPECT_EQ(next.panel().SENDADR->text(), "12");
    MainWindow& win = next.app.window();
    win.show();
    settle();
    EXPECT_EQ(win.geometry(), windowGeometry);
    next.app.diagnostics().showMonitor();
    settle();
    EXPECT_EQ(next.app.diagnostics().monitor().geometry(), monitorGeometry);
    next.app.journal().showWindow();
    settle();
    EXPECT_EQ(next.app.journal().window().geometry(), journalGeometry);
    // The dialogs open in the folder of the last run until a file is chosen in them.
    next.dialogs.saveName.clear();
    next.dialogs.openName.clear();
    next.panel().SAVE_CFG->click();
    next.panel().LOAD_CFG->click();
    // The save dialog gets the folder with an empty file name, hence the trailing slash; the open
    // dialog gets the pattern "*.dat" in the same folder.
    EXPECT_EQ(next.dialogs.lastNamesOffered,
              QStringList({files.path() + "/", files.filePath(QStringLiteral("*.dat"))}));
}

// `named` is neither in the port lists nor created on disk, so only the command line can have
// brought it in. The first run stores ttyZ0, which the second must override and then replace in
// the file.
TEST_F(RememberedSettingsTest, TheCommandLineDecidesOverTheRememberedPortAndIsRemembered) {
    const QString named = files.filePath(QStringLiteral("named"));
    { ProgramRun first(PRESENT, {QStringLiteral("ttyZ0")}); }
    {
        ProgramRun second(PRESENT, {named});
        EXPECT_EQ(second.app.port().portName(), named);
    }
    QSettings file(settingsFile(), QSettings::IniFormat);
    EXPECT_EQ(file.value("link/port").toString(), named);
}

TEST_F(RememberedSettingsTest, ARememberedPathThatExistsIsOpenedOneThatIsGoneIsNot) {
    const QString pty = files.filePath(QStringLiteral("pty"));
    // Opening for writing creates an empty file, which is enough for the path to exist; the
    // temporary QFile closes it again at once.
    QFile(pty).open(QIODevice::WriteOnly);
    { ProgramRun first(PRESENT, {pty}); }
    {
        ProgramRun again(PRESENT);
        EXPECT_EQ(again.app.port().portName(), pty) << "not listed by the system, but there";
        EXPECT_TRUE(again.comItems().contains(pty));
    }
    // The path is still remembered, but nothing is there now, so the next run must neither choose
    // nor list it.
    QFile::remove(pty);
    ProgramRun gone(PRESENT);
    EXPECT_EQ(gone.app.port().portName(), "ttyZUSB1") << "the start-up choice";
    EXPECT_FALSE(gone.comItems().contains(pty));
}

// The first run ends before forget(), so its closing sync cannot write the old choices back
// afterwards. The fresh run then shows the defaults: the adapter, 9600 and address 1.
TEST_F(RememberedSettingsTest, ResetForgetsEverything) {
    {
        ProgramRun first(PRESENT);
        first.panel().COM->setCurrentIndex(first.panel().COM->findText("ttyZ0"));
        first.panel().PCSPD->setCurrentIndex(0);
        first.panel().SENDADR->setText(QStringLiteral("7"));
    }
    UserSettings::forget();
    ProgramRun fresh(PRESENT);
    EXPECT_EQ(fresh.app.port().portName(), "ttyZUSB1");
    EXPECT_EQ(fresh.panel().PCSPD->currentText(), "9600");
    EXPECT_EQ(fresh.panel().SENDADR->text(), "1");
}

TEST_F(RememberedSettingsTest, ASuccessfulSaveSaysSoInTheStatusBar) {
    ProgramRun run(PRESENT);
    run.dialogs.saveName = files.filePath(QStringLiteral("plant"));
    run.panel().SAVE_CFG->click();
    // The message names the file as saved, with the added extension and without its folder.
    EXPECT_EQ(run.app.window().statusBar()->currentMessage(), "Сохранено: plant.dat");

    // Cleared so that the message of the first save cannot be mistaken for one from the second.
    run.app.window().statusBar()->clearMessage();
    // The folder does not exist, so the file cannot be created and the save has to fail.
    run.dialogs.saveName = files.filePath(QStringLiteral("no/such/folder/plant"));
    run.panel().SAVE_CFG->click();
    EXPECT_EQ(run.app.window().statusBar()->currentMessage(), "") << "a failed save is a box";
    EXPECT_EQ(run.dialogs.fileErrors.size(), 1);
}

}  // namespace
}  // namespace zarvo
