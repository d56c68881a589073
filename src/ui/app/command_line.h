// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace zarvo {

// What the command line asks of a normal start.
struct CommandLineOptions {
    // `--port NAME`, in the order given: each name joins the port list, the first is opened.
    QStringList ports;
    // `--trace FILE`: every exchange appended to FILE; empty for none.
    QString tracePath;
    // `--journal FILE`: the run's journal written to FILE instead of the data folder; empty for
    // the data folder. `--no-journal`: none kept.
    QString journalPath;
    bool noJournal = false;
    // `--test FILE`: the functional test's record written to FILE (continued when it holds a
    // test of the same controller); empty for a file in the journals' folder.
    QString testPath;
    // `--reset-settings`: the choices kept from earlier runs are forgotten before the start.
    bool resetSettings = false;
};

struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    CommandLineOptions options;
    // For Help and Version what to print on standard output, for Error on standard error.
    QString text;
};

// `arguments` without the program name. A fault in them decides over --help and --version, and
// of these two the first given decides. Qt's own options (-style, -platform, -reverse, ...) are
// accepted and left to QApplication, which takes them out of argv.
CommandLine parseCommandLine(const QStringList& arguments);

// Whether the window has a screen to open on: a platform chosen (`-platform NAME` among
// `arguments`, or QT_QPA_PLATFORM), or an X or Wayland session (DISPLAY, WAYLAND_DISPLAY).
bool hasGraphicalSession(const QStringList& arguments, const QByteArray& platform,
                         const QByteArray& display, const QByteArray& waylandDisplay);
// What zarvo says instead of starting when there is none.
QString noGraphicalSessionText();

// Parses argv and either prints help, the version or an error and returns the exit code, or
// hands a normal start to `run`. Parsing comes before any application object exists, so
// --help and --version work without a display.
using RunApplication = int (*)(int& argc, char** argv, const CommandLineOptions& options);
int runCommandLine(int& argc, char** argv, RunApplication run);

}  // namespace zarvo
