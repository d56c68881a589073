/*
 * Turns the program's arguments into an action and carries it out: start the application with the
 * ports named, or print a text and end with an exit code. parseCommandLine prints nothing and
 * starts nothing; runCommandLine acts on its result. Parsing runs left to right and stops at the
 * first help request, version request or error, so ports gathered before that point are dropped.
 */
#include "ui/command_line.h"

#include <cstdio>

namespace zarvo {

namespace {

const QString PORT_OPTION = QStringLiteral("--port");

QString helpText() {
    return QStringLiteral(
        "Использование: zarvo [--port ИМЯ]...\n"
        "Наблюдение за контроллером и его настройка по последовательному порту (Modbus RTU).\n"
        "\n"
        "  --port ИМЯ   добавить порт ИМЯ в список портов и открыть его при запуске;\n"
        "               можно указать несколько раз, открывается первый\n"
        "  -h, --help   показать эту справку и выйти\n"
        "  --version    показать версию и выйти\n");
}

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
    CommandLine result;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg == "-h" || arg == "--help") return answer(CommandLine::Action::Help, helpText());
        if (arg == "--version")
            return answer(CommandLine::Action::Version, QStringLiteral("ZARVO 3.20\n"));
        QString name;
        if (arg == PORT_OPTION) {
            // Has to come before the ++i below, which would otherwise read past the end of the
            // list.
            if (i + 1 == arguments.size())
                return failure(QStringLiteral("для --port нужно имя порта"));
            // The next argument is taken as it is, even with a leading dash: "--port --help" names
            // a port "--help" and shows no help.
            name = arguments[++i];
        } else if (arg.startsWith(PORT_OPTION + '=')) {
            // Skips the six characters of the option and the equals sign: "--port=COM3" gives
            // "COM3", and "--port=" gives an empty name, refused below.
            name = arg.mid(PORT_OPTION.size() + 1);
        } else if (arg.startsWith('-')) {
            // Also catches near misses such as "--ports", which is neither the option itself nor
            // the option followed by an equals sign.
            return failure(QStringLiteral("неизвестный параметр «%1»").arg(arg));
        } else {
            return failure(QStringLiteral("лишний аргумент «%1»").arg(arg));
        }
        if (name.isEmpty()) return failure(QStringLiteral("для --port нужно имя порта"));
        result.options.ports << name;
    }
    return result;
}

int runCommandLine(int& argc, char** argv, RunApplication run) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine line = parseCommandLine(arguments);
    switch (line.action) {
        case CommandLine::Action::Run:
            // The arguments are handed on whole: the options parsed above are still in argv.
            return run(argc, argv, line.options);
        case CommandLine::Action::Help:
        case CommandLine::Action::Version:
            std::fputs(line.text.toLocal8Bit().constData(), stdout);
            return 0;
        case CommandLine::Action::Error:
            std::fputs(line.text.toLocal8Bit().constData(), stderr);
            return 2;
    }
    return 2;
}

}  // namespace zarvo
