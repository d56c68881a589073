// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/command_line.h"

#include <cstdio>

#include "cli/command_line_fault.h"

namespace zarvo {

namespace {

// Turns argv into a normal run or a text with an exit code, before any QApplication exists.
// parseCommandLine makes every decision and returns it as a CommandLine; runCommandLine only
// prints the text or calls `run`. An unknown option, a missing value or a stray argument ends in
// an error even next to --help. hasGraphicalSession and its message stand apart from this path:
// they work from the values they are given and parse no options.
const QString PORT = QStringLiteral("port");
const QString TRACE = QStringLiteral("trace");
const QString RESET_SETTINGS = QStringLiteral("reset-settings");
const QString JOURNAL = QStringLiteral("journal");
const QString NO_JOURNAL = QStringLiteral("no-journal");
const QString TEST = QStringLiteral("test");

// Qt's own options, which QApplication takes out of argv itself: accepted here, not shown in
// the help, and left to it.
struct QtOption {
    const char* name;
    // Must match what Qt does with the option. Were it false for `style`, then in `-style fusion`
    // the word `fusion` would count as a stray argument and stop the start.
    bool takesValue;
};
const QtOption QT_OPTIONS[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},
    {"qwindowtitle", true},    {"session", true},
    {"display", true},         {"geometry", true},
    {"style", true},           {"stylesheet", true},
    {"qmljsdebugger", true},   {"reverse", false},
    {"widgetcount", false},
};

// Written by hand: the options below are declared without descriptions, so a new option has to be
// added to this text too.
QString helpText() {
    return QStringLiteral(
        "Использование: zarvo [параметры]\n"
        "Наблюдение за контроллером и его настройка по последовательному порту (Modbus RTU).\n"
        "\n"
        "  --port ИМЯ      добавить порт ИМЯ в список портов и открыть его при запуске;\n"
        "                  можно указать несколько раз, открывается первый\n"
        "  --trace ФАЙЛ    дописывать в ФАЙЛ каждый обмен с контроллером, по строке на обмен\n"
        "  --journal ФАЙЛ  вести журнал этого запуска в ФАЙЛЕ (CSV), а не в папке данных\n"
        "                  пользователя\n"
        "  --no-journal    не записывать журнал в файл\n"
        "  --test ФАЙЛ     вести запись проверки (окно «Проверка») в ФАЙЛЕ, а не в папке\n"
        "                  данных; запись того же контроллера в нём можно продолжить\n"
        "  --reset-settings\n"
        "                  забыть порт, скорость, адрес, папку файлов и положение окон,\n"
        "                  запомненные прошлыми запусками, и начать без них\n"
        "  -h, --help      показать эту справку и выйти\n"
        "  -v, --version   показать версию и выйти\n"
        "\n"
        "Принимаются и параметры Qt, например -style ИМЯ, -platform ИМЯ, -reverse.\n");
}

// `what` is only the middle of the message; the program's name, the hint at --help and the last
// line break are added here, so callers pass a bare phrase.
CommandLine failure(const QString& what) {
    CommandLine result;
    result.action = CommandLine::Action::Error;
    result.text = QStringLiteral("zarvo: %1\nПодробнее: zarvo --help\n").arg(what);
    return result;
}

CommandLine answer(CommandLine::Action action, const QString& text) {
    CommandLine result;
    result.action = action;
    result.text = text;
    return result;
}

}  // namespace

CommandLine parseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    // Without this mode `-platform` would be read as the separate letters p, l, a and so on. It
    // also makes `-port` the same as `--port`.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption port(PORT, QString(), QStringLiteral("ИМЯ"));
    const QCommandLineOption trace(TRACE, QString(), QStringLiteral("ФАЙЛ"));
    const QCommandLineOption journal(JOURNAL, QString(), QStringLiteral("ФАЙЛ"));
    const QCommandLineOption noJournal(NO_JOURNAL);
    const QCommandLineOption test(TEST, QString(), QStringLiteral("ФАЙЛ"));
    const QCommandLineOption resetSettings(RESET_SETTINGS);
    parser.addOptions({help, version, port, trace, journal, noJournal, test, resetSettings});
    // Grows with those Qt options that take a value, so that commandLineFault gets the full list
    // when the parse fails.
    QStringList valueOptions{PORT, TRACE, JOURNAL, TEST};
    for (const QtOption& qt : QT_OPTIONS) {
        QCommandLineOption option(QString::fromLatin1(qt.name));
        if (qt.takesValue) {
            // A value name is what makes the parser take a value for the option; without one it is
            // a plain switch.
            option.setValueName(QStringLiteral("value"));
            valueOptions << option.names();
        }
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    // The parser takes the first argument for the program's name.
    if (!parser.parse(QStringList{QStringLiteral("zarvo")} + arguments))
        return failure(commandLineFault(parser, arguments, valueOptions));
    // The program takes no positional arguments; the message names the first one.
    const QStringList extra = parser.positionalArguments();
    if (!extra.isEmpty()) return failure(QStringLiteral("лишний аргумент «%1»").arg(extra[0]));
    // Of --help and --version the first given decides.
    for (const QString& name : parser.optionNames()) {
        // optionNames gives the spelling that was used, so both the short and the long name have
        // to be looked for. `-v --help` meets `v` first and prints the version.
        if (help.names().contains(name)) return answer(CommandLine::Action::Help, helpText());
        if (version.names().contains(name))
            return answer(CommandLine::Action::Version,
                          QStringLiteral("ZARVO " ZARVO_VERSION "\n"));
    }
    CommandLine result;
    result.options.ports = parser.values(port);
    // An empty name, as from `--port ""`, parses without a fault, so it is refused here. One empty
    // name among several good ones is enough.
    if (result.options.ports.contains(QString()))
        return failure(QStringLiteral("для --port нужно имя порта"));
    const QStringList traces = parser.values(trace);
    // The parser accepts a repeated option, and asking it for a single value would quietly give
    // the last. Taking the whole list shows the repeat; --journal and --test go the same way.
    if (traces.size() > 1) return failure(QStringLiteral("--trace можно указать только один раз"));
    if (!traces.isEmpty() && traces[0].isEmpty())
        return failure(QStringLiteral("для --trace нужно имя файла"));
    if (!traces.isEmpty()) result.options.tracePath = traces[0];
    const QStringList journals = parser.values(journal);
    if (journals.size() > 1)
        return failure(QStringLiteral("--journal можно указать только один раз"));
    if (!journals.isEmpty() && journals[0].isEmpty())
        return failure(QStringLiteral("для --journal нужно имя файла"));
    result.options.noJournal = parser.isSet(noJournal);
    // Checked after the journal list itself, so a repeated or empty --journal is reported before
    // the clash with --no-journal.
    if (result.options.noJournal && !journals.isEmpty())
        return failure(QStringLiteral("--journal и --no-journal вместе не указываются"));
    if (!journals.isEmpty()) result.options.journalPath = journals[0];
    const QStringList tests = parser.values(test);
    if (tests.size() > 1) return failure(QStringLiteral("--test можно указать только один раз"));
    if (!tests.isEmpty() && tests[0].isEmpty())
        return failure(QStringLiteral("для --test нужно имя файла"));
    if (!tests.isEmpty()) result.options.testPath = tests[0];
    result.options.resetSettings = parser.isSet(resetSettings);
    return result;
}

// The arguments are searched as plain text, with the value either in the next argument or after
// `=`. `-platform offscreen` therefore counts as a session even when all three variables are
// empty.
bool hasGraphicalSession(const QStringList& arguments, const QByteArray& platform,
                         const QByteArray& display, const QByteArray& waylandDisplay) {
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("-platform") || argument == QLatin1String("--platform") ||
            argument.startsWith(QLatin1String("-platform=")) ||
            argument.startsWith(QLatin1String("--platform=")))
            return true;
    }
    return !platform.isEmpty() || !display.isEmpty() || !waylandDisplay.isEmpty();
}

QString noGraphicalSessionText() {
    return QStringLiteral(
        "zarvo: окну нужен графический сеанс (X11 или Wayland), а переменные DISPLAY и\n"
        "WAYLAND_DISPLAY не заданы. Запустите zarvo из меню или терминала рабочего стола\n"
        "(по ssh: ssh -X).\n"
        "Показать окно без контроллера, на имитаторе zarvo-sim:\n"
        "  socat pty,rawer,link=/tmp/zarvo-sim pty,rawer,link=/tmp/zarvo-line &\n"
        "  zarvo-sim --live /tmp/zarvo-sim &\n"
        "  zarvo --port /tmp/zarvo-line\n"
        "(из каталога исходников то же делает scripts/run).\n"
        "Без экрана работают zarvo-dat и zarvoctl.\n");
}

// `argc` stays a reference all the way to `run`, because QApplication removes its own options from
// argc and argv and keeps using both. The parse works on a copy in `arguments` and leaves them as
// they were. Help and version return 0, a fault returns 2.
int runCommandLine(int& argc, char** argv, RunApplication run) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine line = parseCommandLine(arguments);
    switch (line.action) {
        case CommandLine::Action::Run:
            return run(argc, argv, line.options);
        case CommandLine::Action::Help:
        case CommandLine::Action::Version:
            // The converted bytes are a temporary that lives until the end of this statement, long
            // enough for fputs.
            std::fputs(line.text.toLocal8Bit().constData(), stdout);
            return 0;
        case CommandLine::Action::Error:
            std::fputs(line.text.toLocal8Bit().constData(), stderr);
            return 2;
    }
    // Reached only with a value outside the four actions, and then counted as a fault.
    return 2;
}

}  // namespace zarvo
