// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "ctl/ctl_line.h"

namespace zarvo::ctl {

constexpr int EXIT_OK = 0;
constexpr int EXIT_DIFFERS = 1;  // differs, refused registers, nothing found
constexpr int EXIT_TROUBLE = 2;  // usage, file or line errors

// A command line, checked: the command, its arguments and its options.
struct Request {
    QString command;  // scan, read, write, verify, get, set, watch
    QStringList args;
    LineSettings line;
    std::vector<int> bauds;      // scan
    std::vector<int> addresses;  // scan
    bool all = false;            // scan
    QString output;              // read -o
    QString format;              // read --format; empty: none given
    bool yes = false;            // write
    QString journal;             // watch --journal
};

// Runs the command and returns the exit status; results go to standard output, messages and
// progress to standard error, the progress only when it is a terminal.
int runRequest(const Request& request);

// Prints "zarvoctl: MESSAGE" on standard error and returns EXIT_TROUBLE.
int fail(const QString& message);
void printOut(const QString& text);
void printErr(const QString& text);

}  // namespace zarvo::ctl
