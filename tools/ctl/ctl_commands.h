// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <cstdio>
#include <vector>

#include "ctl/ctl_line.h"

namespace zarvo::ctl {

constexpr int EXIT_OK = 0;
constexpr int EXIT_DIFFERS = 1;  // differs, refused registers, nothing found
constexpr int EXIT_TROUBLE = 2;  // usage, file or line errors
// Interrupted by a signal: 128 + its number, as shells give it (130 SIGINT, 143 SIGTERM,
// 129 SIGHUP).

// A command line, checked: the command, its arguments and its options.
struct Request {
    QString command;  // scan, read, write, verify, get, set, watch
    QStringList args;
    LineSettings line;
    bool timeoutGiven = false;   // --timeout: scan waits that long, in one pass
    std::vector<int> bauds;      // scan
    std::vector<int> addresses;  // scan
    std::vector<char> parities;  // scan: the line's own, or each of --parity all
    bool all = false;            // scan
    QString output;              // read -o; "-" for standard output
    QString format;              // --format text|json (read also hex); empty: none given
    bool yes = false;            // write
    bool dryRun = false;         // write --dry-run
    QString journal;             // watch --journal
};

// Runs the command and returns the exit status; results go to standard output, messages and
// progress to standard error, the progress only when it is a terminal. SIGINT, SIGTERM or
// SIGHUP during scan, write or set lets the request in flight finish, says what was done and
// gives 128 + the signal.
int runRequest(const Request& request);

bool isTerminal(std::FILE* stream);
// Prints "zarvoctl: MESSAGE" on standard error and returns EXIT_TROUBLE.
int fail(const QString& message);
void printOut(const QString& text);
void printErr(const QString& text);

}  // namespace zarvo::ctl
