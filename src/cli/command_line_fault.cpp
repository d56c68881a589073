// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_line_fault.h"

namespace zarvo {

namespace {

// "--port=COM1", "--port" and "-port" all name the option "port".
QString nameOf(const QString& argument) {
    const QString option = argument.section('=', 0, 0);
    return option.mid(option.startsWith(QLatin1String("--")) ? 2 : 1);
}

// A lone "-" and an empty string count as plain arguments, so neither is ever reported as a
// misspelled option.
bool isOption(const QString& argument) {
    return argument.size() > 1 && argument.startsWith('-');
}

}  // namespace

QString commandLineFault(const QCommandLineParser& parser, const QStringList& arguments,
                         const QStringList& valueOptions) {
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        // Used when no argument matches the name: the parser gives names without dashes, so one
        // letter gets "-" and a longer name "--".
        QString spelled = (unknown[0].size() == 1 ? "-" : "--") + unknown[0];
        // The spelling as typed wins: for "--prot=COM1" the unknown name "prot" matches, and the
        // message shows "--prot" without the value.
        for (const QString& argument : arguments)
            if (isOption(argument) && nameOf(argument) == unknown[0]) {
                spelled = argument.section('=', 0, 0);
                break;
            }
        return QStringLiteral("неизвестный параметр «%1»").arg(spelled);
    }
    // Otherwise a value is missing after the last argument, or a switch was given one.
    const QString last = arguments.value(arguments.size() - 1);
    // With no arguments, value(-1) yields an empty string, which isOption rejects.
    if (isOption(last) && !last.contains('=') && valueOptions.contains(nameOf(last)))
        return QStringLiteral("для «%1» нужно значение").arg(last);
    for (const QString& argument : arguments)
        if (isOption(argument) && argument.contains('=') &&
            !valueOptions.contains(nameOf(argument)))
            return QStringLiteral("параметр «%1» не принимает значения")
                .arg(argument.section('=', 0, 0));
    // Neither pattern fits, so the parser's own text is passed on.
    return parser.errorText();
}

}  // namespace zarvo
