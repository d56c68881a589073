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
#include <cstdio>
#include <memory>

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

int fail(const QString& message) {
    print(QStringLiteral("zarvo-dat: %1\n").arg(message), stderr);
    return EXIT_TROUBLE;
}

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

int run(const QStringList& args) {
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption format(QStringLiteral("format"), QString(), QStringLiteral("F"));
    const QCommandLineOption pdf(QStringLiteral("pdf"), QString(), QStringLiteral("OUT"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption found(QStringLiteral("found"), QString(), QStringLiteral("A"));
    const QCommandLineOption left(QStringLiteral("left"), QString(), QStringLiteral("B"));
    const QCommandLineOption journal(QStringLiteral("journal"), QString(), QStringLiteral("J"));
    const QCommandLineOption site(QStringLiteral("site"), QString(), QStringLiteral("T"));
    const QCommandLineOption object(QStringLiteral("object"), QString(), QStringLiteral("T"));
    const QCommandLineOption serial(QStringLiteral("serial"), QString(), QStringLiteral("T"));
    const QCommandLineOption engineer(QStringLiteral("engineer"), QString(), QStringLiteral("T"));
    const QCommandLineOption settings(QStringLiteral("settings"));
    const QCommandLineOption test(QStringLiteral("test"), QString(), QStringLiteral("T"));
    const QCommandLineOption number(QStringLiteral("number"), QString(), QStringLiteral("N"));
    const QCommandLineOption witness(QStringLiteral("witness"), QString(), QStringLiteral("T"));
    const QCommandLineOption issued(QStringLiteral("issued"), QString(), QStringLiteral("D"));
    const QCommandLineOption appendix(QStringLiteral("journal-appendix"));
    const QCommandLineOption from(QStringLiteral("from"), QString(), QStringLiteral("X"));
    const QCommandLineOption to(QStringLiteral("to"), QString(), QStringLiteral("Y"));
    parser.addOptions({format, pdf, help, version, found, left, journal, site, object, serial,
                       engineer, settings, test, number, witness, issued, appendix, from, to});
    if (!parser.parse(args)) return fail(parser.errorText() + '\n' + USAGE);
    if (parser.isSet(help)) {
        print(QString::fromUtf8(USAGE), stdout);
        return EXIT_SAME;
    }
    if (parser.isSet(version)) {
        print(QStringLiteral("zarvo-dat " ZARVO_VERSION "\n"), stdout);
        return EXIT_SAME;
    }
    const QStringList positional = parser.positionalArguments();
    const QString command = positional.value(0);
    if (command == "sheet") {
        if (positional.size() != 1 || !parser.isSet(found) || !parser.isSet(left))
            return fail(QStringLiteral("для sheet нужны --found A и --left B\n") + USAGE);
        if (parser.isSet(pdf) && parser.isSet(format))
            return fail(QStringLiteral("для sheet --pdf и --format вместе не указываются"));
        const QString sheetKind =
            parser.isSet(format) ? parser.value(format) : QStringLiteral("text");
        if (sheetKind != "text" && sheetKind != "html")
            return fail(QStringLiteral("неизвестный формат «%1» (text или html)").arg(sheetKind));
        if ((parser.isSet(from) || parser.isSet(to)) && !parser.isSet(appendix))
            return fail(
                QStringLiteral("--from и --to задают промежуток приложения: нужен "
                               "--journal-appendix"));
        if (parser.isSet(appendix) && !parser.isSet(journal))
            return fail(QStringLiteral("для --journal-appendix нужен --journal"));
        SheetArgs args;
        args.found = parser.value(found);
        args.left = parser.value(left);
        args.journal = parser.value(journal);
        args.test = parser.value(test);
        args.issued = parser.value(issued);
        args.from = parser.value(from);
        args.to = parser.value(to);
        args.appendix = parser.isSet(appendix);
        QStringList inputs{args.found, args.left};
        if (!args.journal.isEmpty()) inputs << args.journal;
        if (!args.test.isEmpty()) inputs << args.test;
        if (parser.isSet(pdf) && isInput(parser.value(pdf), inputs))
            return fail(QStringLiteral("%1: это входной файл, он не перезаписывается")
                            .arg(shownFileName(parser.value(pdf))));
        SheetRead read = readSheetInputs(args);
        if (!read.error.isEmpty()) return fail(read.error);
        SheetInput& in = read.input;
        in.number = parser.value(number);
        in.site = parser.value(site);
        in.object = parser.value(object);
        in.serial = parser.value(serial);
        in.engineer = parser.value(engineer);
        in.witness = parser.value(witness);
        for (const QString& line : journalWarnings(in))
            print(QStringLiteral("zarvo-dat: внимание: %1\n").arg(line), stderr);
        const Document doc = sheetDocument(in);
        if (parser.isSet(pdf)) {
            const QString error = writeDocumentPdf(doc, parser.value(pdf));
            if (!error.isEmpty())
                return fail(QStringLiteral("%1: %2").arg(shownFileName(parser.value(pdf)), error));
            return EXIT_SAME;
        }
        print(sheetKind == "html" ? documentHtml(doc) : documentText(doc), stdout);
        return EXIT_SAME;
    }
    const QStringList files = positional.mid(1);
    const int wanted = command == "show" ? 1 : command == "diff" ? 2 : -1;
    if (wanted < 0 || files.size() != wanted)
        return fail(QStringLiteral("неверные аргументы\n") + USAGE);
    if (parser.isSet(settings) && command != "diff")
        return fail(QStringLiteral("--settings только для diff\n") + USAGE);
    const QString kind = parser.isSet(format) ? parser.value(format) : QStringLiteral("text");
    if (kind != "text" && kind != "json" && kind != "html")
        return fail(QStringLiteral("неизвестный формат «%1» (text, json или html)").arg(kind));
    if (parser.isSet(pdf) && isInput(parser.value(pdf), files))
        return fail(QStringLiteral("%1: это входной файл, он не перезаписывается")
                        .arg(shownFileName(parser.value(pdf))));

    std::vector<DatFile> read;
    for (const QString& path : files) {
        const DatRead r = readDatFile(path);
        if (!r.ok) return fail(QStringLiteral("%1: %2").arg(shownFileName(path), r.error));
        read.push_back(r.file);
    }

    Output out;
    int status = EXIT_SAME;
    if (command == "show") {
        const Description d = describe(read[0]);
        out.html = showHtml(d);
        out.title =
            QStringLiteral("Лист настроек: %1").arg(shownFileName(QFileInfo(files[0]).fileName()));
        out.text = kind == "json"   ? QString::fromUtf8(QJsonDocument(showJson(d)).toJson())
                   : kind == "html" ? out.html
                                    : showText(d);
    } else {
        Comparison c = compare(read[0], read[1]);
        if (parser.isSet(settings)) dropStatusChanges(c);
        status = c.differ() ? EXIT_DIFFER : EXIT_SAME;
        out.html = diffHtml(c);
        out.title = QStringLiteral("Изменения: %1 → %2")
                        .arg(shownFileName(QFileInfo(files[0]).fileName()),
                             shownFileName(QFileInfo(files[1]).fileName()));
        out.text = kind == "json"   ? QString::fromUtf8(QJsonDocument(diffJson(c)).toJson())
                   : kind == "html" ? out.html
                                    : diffText(c);
    }

    if (parser.isSet(pdf)) {
        const QString error = writePdf(out.html, out.title, parser.value(pdf));
        if (!error.isEmpty())
            return fail(QStringLiteral("%1: %2").arg(shownFileName(parser.value(pdf)), error));
        if (!parser.isSet(format)) return status;
    }
    print(out.text, stdout);
    return status;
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
