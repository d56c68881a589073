// SPDX-License-Identifier: GPL-3.0-or-later
// zarvo-dat: a configuration file (.dat) in words, the difference of two such files as the
// window would upload it, and a printable commissioning sheet.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>

#include "cli/command_line_fault.h"
#include "dat/dat_compare.h"
#include "dat/dat_pdf.h"
#include "dat/dat_render.h"
#include "dat/dat_sheet.h"
#include "dat/sheet_inputs.h"

namespace {

using namespace zarvo::dat;

constexpr int EXIT_SAME = 0;
constexpr int EXIT_DIFFER = 1;
constexpr int EXIT_TROUBLE = 2;

const char* const USAGE =
    "Использование: zarvo-dat show [--format text|json|html] [--pdf ФАЙЛ] КОНФИГУРАЦИЯ\n"
    "               zarvo-dat diff [--settings] [--format text|json|html] [--pdf ФАЙЛ] A B\n"
    "               zarvo-dat sheet --found A --left B [--journal ЖУРНАЛ.csv]\n"
    "                 [--test ПРОВЕРКА.jsonl] [--number N] [--site ТЕКСТ] [--object ТЕКСТ]\n"
    "                 [--serial ТЕКСТ] [--engineer ТЕКСТ] [--witness ТЕКСТ] [--issued ДАТА]\n"
    "                 [--journal-appendix [--from X] [--to Y]] [--pdf ФАЙЛ | --format html|text]\n"
    "show: конфигурация из файла по модулям, с подписями окна программы.\n"
    "diff: поля, которые в B не такие, как в A, и регистры, которые окно, держащее A,\n"
    "      запишет после загрузки B; код возврата 0, если файлы равны, 1, если различаются,\n"
    "      2 при ошибке.\n"
    "sheet: протокол пусконаладки с номером N: на первой странице итоги проверки и подписи,\n"
    "      затем настройки, оставленные в контроллере (B), изменения от найденной (A),\n"
    "      команды, результаты проверки по модулям, недостатки и повторные проверки,\n"
    "      состояние по окончании. Дата протокола — дни журнала и записи проверки;\n"
    "      --issued ДАТА (ДД.ММ.ГГГГ) добавляет дату выдачи. Журнал целиком — только\n"
    "      приложением (--journal-appendix), --from/--to (ДД.ММ.ГГГГ ЧЧ:ММ или ЧЧ:ММ)\n"
    "      ограничивают его.\n"
    "--settings    (diff) только настройки: без строк «(состояние)», которые сообщил\n"
    "              контроллер и которые не меняют ни загрузка, ни оператор.\n"
    "--format ВИД  text (по умолчанию), json или html (лист для печати); у sheet без json.\n"
    "--pdf ФАЙЛ    записать лист для печати в PDF формата A4 (тогда в стандартный вывод\n"
    "              ничего не выводится, если не задан --format).\n"
    "-h, --help    показать справку; -v, --version  показать версию.\n";

void print(const QString& text, std::FILE* to) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), to);
}

// A failure of a file or of the work itself; the message names any path already shown.
int fail(const QString& message) {
    print(QStringLiteral("zarvo-dat: %1\n").arg(message), stderr);
    return EXIT_TROUBLE;
}

// A command line that cannot be run: one line on what is wrong, shown so that no argument's
// control character reaches the terminal, and where the help is.
int usage(const QString& message) {
    return fail(shownText(message) + QStringLiteral("\nПодробнее: zarvo-dat --help"));
}

// The options that take a value, and those that are switches; each belongs to the commands
// that name it below.
const QStringList VALUE_OPTIONS{"format",   "pdf",     "found",  "left",   "journal",
                                "test",     "number",  "site",   "object", "serial",
                                "engineer", "witness", "issued", "from",   "to"};
const QStringList SWITCHES{"settings", "journal-appendix"};

// The command line, parsed once for every command.
struct Arguments {
    QCommandLineParser parser;
    QStringList files;  // the positional arguments after the command

    bool isSet(const QString& option) const { return parser.isSet(option); }
    QString value(const QString& option) const { return parser.value(option); }
    // --format, or text when it is not given.
    QString format() const { return isSet("format") ? value("format") : QStringLiteral("text"); }
};

struct Output {
    QString text;
    QString html;
    QString title;
};

// The PDF must never replace an input file.
bool isInput(const QString& out, const QStringList& inputs) {
    const QFileInfo target(out);
    for (const QString& in : inputs) {
        const QFileInfo source(in);
        if (target.exists() && source.exists() &&
            target.canonicalFilePath() == source.canonicalFilePath())
            return true;
        if (target.absoluteFilePath() == source.absoluteFilePath()) return true;
    }
    return false;
}

// The refusal of a --pdf that names one of `inputs`, a name the toolkit's writer cannot
// give the file system (a byte that is not text: it would write another name), or something
// that is no regular file (the writer renames its new file over the name: a device or a pipe
// would be replaced, /dev/full by a file that took the PDF); empty when the name serves.
QString pdfTargetFault(const Arguments& a, const QStringList& inputs) {
    if (!a.isSet("pdf")) return {};
    const QString pdf = a.value("pdf");
    if (QFile::encodeName(pdf) != nativeFileName(pdf))
        return QStringLiteral(
                   "%1: в имени файла PDF есть байты, которые не являются текстом; "
                   "укажите другое имя")
            .arg(shownFileName(pdf));
    const QFileInfo target(pdf);
    if (target.exists() && !target.isFile())
        return QStringLiteral("%1: не обычный файл (канал, устройство или сокет)")
            .arg(shownFileName(pdf));
    if (!isInput(pdf, inputs)) return {};
    return QStringLiteral("%1: это входной файл, он не перезаписывается").arg(shownFileName(pdf));
}

// The configuration files named on the command line, or the first that cannot be read.
bool readDatFiles(const QStringList& paths, std::vector<DatFile>& files, QString& error) {
    for (const QString& path : paths) {
        const DatRead r = readDatFile(path);
        if (!r.ok) {
            error = QStringLiteral("%1: %2").arg(shownFileName(path), r.error);
            return false;
        }
        files.push_back(r.file);
    }
    return true;
}

// The output of show and diff: the PDF when asked for, and standard output unless only the
// PDF was.
int deliver(const Arguments& a, const Output& out, int status) {
    if (a.isSet("pdf")) {
        const QString error = writePdf(out.html, out.title, a.value("pdf"));
        if (!error.isEmpty())
            return fail(QStringLiteral("%1: %2").arg(shownFileName(a.value("pdf")), error));
        if (!a.isSet("format")) return status;
    }
    print(out.text, stdout);
    return status;
}

// The format of show and diff, or the words for one that is none of them.
QString showFormatFault(const Arguments& a) {
    const QString kind = a.format();
    if (kind == "text" || kind == "json" || kind == "html") return {};
    return QStringLiteral("неизвестный формат «%1» (text, json или html)").arg(kind);
}

int runShow(const Arguments& a) {
    if (const QString fault = showFormatFault(a); !fault.isEmpty()) return usage(fault);
    if (const QString fault = pdfTargetFault(a, a.files); !fault.isEmpty()) return fail(fault);
    std::vector<DatFile> read;
    if (QString error; !readDatFiles(a.files, read, error)) return fail(error);
    const Description d = describe(read[0]);
    Output out;
    out.html = showHtml(d);
    out.title =
        QStringLiteral("Лист настроек: %1").arg(shownFileName(QFileInfo(a.files[0]).fileName()));
    const QString kind = a.format();
    out.text = kind == "json"   ? QString::fromUtf8(QJsonDocument(showJson(d)).toJson())
               : kind == "html" ? out.html
                                : showText(d);
    return deliver(a, out, EXIT_SAME);
}

int runDiff(const Arguments& a) {
    if (const QString fault = showFormatFault(a); !fault.isEmpty()) return usage(fault);
    if (const QString fault = pdfTargetFault(a, a.files); !fault.isEmpty()) return fail(fault);
    std::vector<DatFile> read;
    if (QString error; !readDatFiles(a.files, read, error)) return fail(error);
    Comparison c = compare(read[0], read[1]);
    if (a.isSet("settings")) dropStatusChanges(c);
    Output out;
    out.html = diffHtml(c);
    out.title = QStringLiteral("Изменения: %1 → %2")
                    .arg(shownFileName(QFileInfo(a.files[0]).fileName()),
                         shownFileName(QFileInfo(a.files[1]).fileName()));
    const QString kind = a.format();
    out.text = kind == "json"   ? QString::fromUtf8(QJsonDocument(diffJson(c)).toJson())
               : kind == "html" ? out.html
                                : diffText(c);
    return deliver(a, out, c.differ() ? EXIT_DIFFER : EXIT_SAME);
}

int runSheet(const Arguments& a) {
    if (!a.isSet("found") || !a.isSet("left"))
        return usage(QStringLiteral("для sheet нужны --found A и --left B"));
    if (a.isSet("pdf") && a.isSet("format"))
        return usage(QStringLiteral("для sheet --pdf и --format вместе не указываются"));
    const QString kind = a.format();
    if (kind != "text" && kind != "html")
        return usage(QStringLiteral("неизвестный формат «%1» (text или html)").arg(kind));
    if ((a.isSet("from") || a.isSet("to")) && !a.isSet("journal-appendix"))
        return usage(
            QStringLiteral("--from и --to задают промежуток приложения: нужен "
                           "--journal-appendix"));
    if (a.isSet("journal-appendix") && !a.isSet("journal"))
        return usage(QStringLiteral("для --journal-appendix нужен --journal"));
    SheetArgs args;
    args.found = a.value("found");
    args.left = a.value("left");
    args.journal = a.value("journal");
    args.test = a.value("test");
    args.issued = a.value("issued");
    args.from = a.value("from");
    args.to = a.value("to");
    args.appendix = a.isSet("journal-appendix");
    QStringList inputs{args.found, args.left};
    if (!args.journal.isEmpty()) inputs << args.journal;
    if (!args.test.isEmpty()) inputs << args.test;
    if (const QString fault = pdfTargetFault(a, inputs); !fault.isEmpty()) return fail(fault);
    SheetRead read = readSheetInputs(args);
    if (!read.error.isEmpty()) return fail(read.error);
    SheetInput& in = read.input;
    in.number = a.value("number");
    in.site = a.value("site");
    in.object = a.value("object");
    in.serial = a.value("serial");
    in.engineer = a.value("engineer");
    in.witness = a.value("witness");
    for (const QString& line : journalWarnings(in))
        print(QStringLiteral("zarvo-dat: внимание: %1\n").arg(line), stderr);
    const Document doc = sheetDocument(in);
    if (a.isSet("pdf")) {
        const QString error = writeDocumentPdf(doc, a.value("pdf"));
        if (!error.isEmpty())
            return fail(QStringLiteral("%1: %2").arg(shownFileName(a.value("pdf")), error));
        return EXIT_SAME;
    }
    print(kind == "html" ? documentHtml(doc) : documentText(doc), stdout);
    return EXIT_SAME;
}

struct Command {
    const char* name;
    int files;            // the positional arguments it takes after its name
    const char* needs;    // what they are, for a line that gives too few
    QStringList options;  // the options it takes
    int (*run)(const Arguments&);
};

const Command COMMANDS[] = {
    {"show", 1, "для show нужен файл конфигурации", {"format", "pdf"}, runShow},
    {"diff",
     2,
     "для diff нужны два файла конфигурации, A и B",
     {"settings", "format", "pdf"},
     runDiff},
    {"sheet",
     0,
     "",
     {"found", "left", "journal", "test", "number", "site", "object", "serial", "engineer",
      "witness", "issued", "journal-appendix", "from", "to", "pdf", "format"},
     runSheet},
};

int run(const QStringList& arguments) {
    Arguments a;
    QCommandLineParser& parser = a.parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const QString& name : VALUE_OPTIONS) parser.addOption({name, QString(), "X"});
    for (const QString& name : SWITCHES) parser.addOption({name, QString()});
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOptions({help, version});
    if (!parser.parse(arguments))
        return usage(zarvo::commandLineFault(parser, arguments.mid(1), VALUE_OPTIONS));
    // Of --help and --version the first given decides.
    for (const QString& name : parser.optionNames()) {
        if (help.names().contains(name)) {
            print(QString::fromUtf8(USAGE), stdout);
            return EXIT_SAME;
        }
        if (version.names().contains(name)) {
            print(QStringLiteral("zarvo-dat " ZARVO_VERSION "\n"), stdout);
            return EXIT_SAME;
        }
    }
    QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) return usage(QStringLiteral("не задана команда"));
    const QString name = positional.takeFirst();
    const auto command = std::find_if(std::begin(COMMANDS), std::end(COMMANDS),
                                      [&](const Command& c) { return name == c.name; });
    if (command == std::end(COMMANDS))
        return usage(QStringLiteral("неизвестная команда «%1»").arg(name));
    if (positional.size() > command->files)
        return usage(QStringLiteral("лишний аргумент «%1»").arg(positional[command->files]));
    if (positional.size() < command->files) return usage(QString::fromUtf8(command->needs));
    for (const QString& option : parser.optionNames())
        if (!command->options.contains(option))
            return usage(
                QStringLiteral("параметр «--%1» не относится к команде %2").arg(option, name));
    a.files = positional;
    return command->run(a);
}

// True when the command line asks for a PDF, which needs the GUI module's fonts and painter.
bool wantsPdf(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--pdf" || arg.startsWith("--pdf=")) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<QTemporaryDir> runtimeDir;
    if (wantsPdf(argc, argv)) {
        // No window is ever shown: the offscreen platform gives fonts and painting without a
        // display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Outside a desktop session (cron, ssh, a build) there is no runtime folder, and the
        // GUI module warns about it on every run; a private one, gone at exit, serves.
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            runtimeDir = std::make_unique<QTemporaryDir>();
            if (runtimeDir->isValid())
                qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir->path()));
        }
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("zarvo-dat"));
    // Not QCoreApplication::arguments(): it decodes a name that is not valid UTF-8 with loss,
    // and the file of that name could then not be found. argv holds what the toolkit left.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << fileNameFromNative(QByteArray(argv[i]));
    return run(arguments);
}
