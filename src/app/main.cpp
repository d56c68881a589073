// SPDX-License-Identifier: GPL-3.0-or-later
// ZARVO: watches and configures a fire-automation drive controller over a serial line.
#include <QApplication>
#include <cstdio>
#include <memory>

#include "image/field_captions.h"
#include "journal/journal_file.h"
#include "platform/stop_signals.h"
#include "ui/app/command_line.h"
#include "ui/app/zarvo_app.h"
#include "ui/monitor/trace_file.h"
#include "ui/operator/qt_dialogs.h"
#include "ui/port/user_settings.h"

namespace {

// The run's journal: the file named on the command line, or a new file in the data folder, whose
// old journals are pruned once the new one is there. A file that cannot be written is told and
// the window goes on.
void startJournal(zarvo::JournalWiring& journal, const zarvo::CommandLineOptions& options) {
    if (options.noJournal) return;
    if (!options.journalPath.isEmpty()) {
        journal.writeTo(options.journalPath);
        return;
    }
    const QString folder = zarvo::journalFolder();
    const QDateTime now = QDateTime::currentDateTime();
    if (journal.writeNewIn(folder, now)) zarvo::pruneJournals(folder, now);
}

int runApplication(int& argc, char** argv, const zarvo::CommandLineOptions& options) {
    // Qt's own words for a missing display ("Reinstalling the application may fix this
    // problem") mislead: say what is missing and what works instead.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    if (!zarvo::hasGraphicalSession(arguments, qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"),
                                    qgetenv("WAYLAND_DISPLAY"))) {
        std::fputs(zarvo::noGraphicalSessionText().toLocal8Bit().constData(), stderr);
        return 2;
    }
    // Before any window: a journal named that is no regular file (a named pipe would hold the
    // open until a reader comes), or a trace that cannot be written, stops the start.
    if (!options.journalPath.isEmpty()) {
        const QString notFile = zarvo::notAJournalFile(options.journalPath);
        if (!notFile.isEmpty()) {
            std::fprintf(stderr, "zarvo: журнал не открыть: %s\n",
                         notFile.toLocal8Bit().constData());
            return 2;
        }
    }
    std::unique_ptr<zarvo::TraceFile> trace;
    if (!options.tracePath.isEmpty()) {
        trace = std::make_unique<zarvo::TraceFile>();
        QString error;
        if (!trace->open(options.tracePath, error)) {
            std::fprintf(stderr, "zarvo: не удалось открыть файл трассировки %s\n",
                         error.toLocal8Bit().constData());
            return 2;
        }
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZARVO"));
    zarvo::loadToolkitTranslation(application);
    if (options.resetSettings) zarvo::UserSettings::forget();
    zarvo::UserSettings settings;
    // Before the window is made: its delay fields and their tool tips name the unit.
    zarvo::setDelayUnit(settings.value(zarvo::UserSettings::Key::DelayUnit).toString());
    zarvo::QtDialogs dialogs;
    zarvo::ZarvoApp app(dialogs, options.ports, nullptr, &settings);
    if (trace) app.diagnostics().setTrace(std::move(trace));
    startJournal(app.journal(), options);
    // The functional test's record: the file named, or one in the journals' folder.
    app.test().setRecordPath(options.testPath);
    dialogs.setParent(&app.window());
    // From here on a stop signal closes the window as the operator does; one that comes
    // earlier ends the program, which then holds no port yet.
    zarvo::StopSignals stopSignals([&app] {
        // The window's close handler closes the port and releases its lock; a box or a file
        // dialog that is open ends with the event loops. Nobody is there to answer a question.
        app.test().leaveWithoutAsking();
        app.window().close();
        QApplication::quit();
    });
    // Shown first, so that a port error box at start-up stands over the window, not under it.
    app.window().show();
    app.start();
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    zarvo::ignoreBrokenPipes();
    return zarvo::runCommandLine(argc, argv, runApplication);
}
