// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

namespace zarvo {

// What is wrong, in Russian, with a command line that `parser` refused (its own texts are
// English). `arguments` are those parsed, without the program's name; `valueOptions` names the
// options that take a value.
QString commandLineFault(const QCommandLineParser& parser, const QStringList& arguments,
                         const QStringList& valueOptions);

}  // namespace zarvo
