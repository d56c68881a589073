// SPDX-License-Identifier: GPL-3.0-or-later
// zarvoctl: find, read, configure and check a controller from the command line, as fast as
// the line and the controller allow.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSerialPortInfo>
#include <map>

#include "cli/command_line_fault.h"
#include "ctl/ctl_commands.h"
#include "ctl/ctl_plan.h"
#include "image/list_items.h"
#include "image/number_entry.h"
#include "link/port_choice.h"
#include "link/port_enumerator.h"

namespace {

using namespace zarvo;
using namespace zarvo::ctl;

// Printed as it stands by run(), which decodes it as UTF-8. Options, ranges and defaults are
// repeated here by hand, so a change to COMMANDS, to LINE_OPTIONS or to the limits passed to
// number() needs the same change in this text.
const char* const HELP =
    "Использование: zarvoctl [параметры линии] КОМАНДА [аргументы]\n"
    "Контроллер приводов с командной строки: найти, прочитать, записать, проверить.\n"
    "\n"
    "Команды:\n"
    "  scan [--bauds СПИСОК] [--addresses ДИАПАЗОН] [--parity all] [--all] [--format json]\n"
    "                      найти контроллер: перебрать скорости (по умолчанию все скорости\n"
    "                      окна, 9600 и 19200 первыми) и адреса (1-247); напечатать адрес,\n"
    "                      скорость, прошивку и число модулей; остановиться на первом\n"
    "                      найденном, если не задан --all. Без --timeout два прохода: быстрый,\n"
    "                      затем медленный (ответ до 200 мс) там, где на линии что-то было;\n"
    "                      пустая линия - не дольше 3 минут. --parity all: каждая чётность\n"
    "  read [-o ФАЙЛ|-] [--format text|json|hex]\n"
    "                      прочитать конфигурацию и сохранить её в ФАЙЛ .dat (те же 256 байт,\n"
    "                      что сохраняет окно; «-» - в стандартный вывод) или напечатать, как\n"
    "                      zarvo-dat show; json - также все регистры карты, hex - вся карта\n"
    "                      шестнадцатеричными словами\n"
    "  write ФАЙЛ|- [--yes] [--dry-run [--format json]]\n"
    "                      записать в контроллер то, что окно записало бы при загрузке ФАЙЛА\n"
    "                      («-» - из стандартного ввода), затем прочитать и проверить; на\n"
    "                      терминале спрашивает подтверждение, без терминала нужен --yes;\n"
    "                      файл другой прошивки (регистр 86) называется до записи;\n"
    "                      --dry-run - только напечатать, что было бы записано, код как у verify\n"
    "  verify ФАЙЛ|- [--format json]\n"
    "                      0, если все записываемые настройки контроллера равны файлу, иначе 1\n"
    "                      и различия словами zarvo-dat diff\n"
    "  get ПОЛЕ [--format json]\n"
    "                      значение поля по имени элемента окна (TD1_0, ADR, Ut_3) или номеру\n"
    "                      регистра (87)\n"
    "  set ПОЛЕ ЗНАЧЕНИЕ [--format json]\n"
    "                      записать одно поле с преобразованием и правилами окна: числа как в\n"
    "                      поле ввода в пределах поля и 0..65535, да/нет, вкл/выкл, номер пункта\n"
    "                      списка (скорость также в бит/с, тип привода кодом), группа кнопок по\n"
    "                      имени или номеру кнопки (NOPAR/ODD/EVEN ODD), кнопка по имени - да\n"
    "                      или нет (EVEN да), номера отмеченных модулей маски (0,3,10); регистр\n"
    "                      по номеру - 0..65535; отрицательное число - после «--»\n"
    "  watch [--journal ФАЙЛ]\n"
    "                      опрашивать контроллер, как окно, и печатать каждую запись его\n"
    "                      журнала (изменения состояния, связь есть и нет), с --journal\n"
    "                      также в ФАЙЛ CSV, как журнал окна; до Ctrl+C (код 0)\n"
    "\n"
    "Параметры линии:\n"
    "  --port ИМЯ          последовательный порт (по умолчанию тот, что открывает окно:\n"
    "                      последний USB-адаптер)\n"
    "  --baud N            скорость, бит/с (9600)\n"
    "  --parity none|even|odd\n"
    "                      чётность (none)\n"
    "  --stop-bits 1|2     стоп-битов (1)\n"
    "  --address N         адрес контроллера, 1..247 (1)\n"
    "  --timeout МС        ожидание ответа (по умолчанию интервал окна для скорости: 500 мс\n"
    "                      при 9600 бит/с и выше; в scan - один проход с этим ожиданием)\n"
    "  --retries N         повторов запроса без ответа или с искажённым ответом (3)\n"
    "  -h, --help          показать эту справку; -v, --version  показать версию\n"
    "\n"
    "Перед каждым запросом линия молчит не меньше 3,5 символа. Ответы другого адреса,\n"
    "искажённые и лишние байты не принимаются за ответ; если они были, сообщение об ошибке\n"
    "говорит, что на линии, возможно, другой ведущий.\n"
    "\n"
    "Прерывание (Ctrl+C, SIGTERM, SIGHUP) во время scan, write или set: запрос в пути\n"
    "доводится до ответа, затем печатается «прервано: записано N из M; не записаны: ...».\n"
    "\n"
    "Коды возврата: 0 - успешно; 1 - различается, контроллер отказал в записи регистров или\n"
    "не найден; 2 - ошибка в командной строке, в файле или на линии; 130, 143, 129 - прервано\n"
    "сигналом SIGINT, SIGTERM, SIGHUP (128 + номер сигнала).\n";

// What run() accepts after a command's name. The argument counts leave out the name itself, and
// both bounds are inclusive, so {1, 1} means exactly one argument.
struct CommandShape {
    int minArgs;
    int maxArgs;
    QStringList options;  // the options of this command besides the line's
};

// Both spellings of an option are listed ("o" and "output", "yes" and "y"), because the check in
// run() compares names as they were typed. A new command needs an entry here or run() rejects it
// as unknown; help and version need none, being answered before this table is consulted.
const std::map<QString, CommandShape> COMMANDS{
    {"scan", {0, 0, {"bauds", "addresses", "all", "format"}}},
    {"read", {0, 0, {"o", "output", "format"}}},
    {"write", {1, 1, {"yes", "y", "dry-run", "format"}}},
    {"verify", {1, 1, {"format"}}},
    {"get", {1, 1, {"format"}}},
    {"set", {2, 2, {"format"}}},
    {"watch", {0, 0, {"journal"}}},
};

// Accepted with every command, so run() checks this list before the command's own options.
const QStringList LINE_OPTIONS{"port",    "baud",   "address",  "timeout",
                               "retries", "parity", "stop-bits"};

// Returns what fail() returns, so run() can hand a mistake in the command line straight back as
// the exit code.
int usage(const QString& message) {
    return fail(message + QStringLiteral("\nПодробнее: zarvoctl --help"));
}

// The port the window opens at start-up, as a device path libmodbus can open.
QString defaultPort() {
    SystemPortEnumerator enumerator;
    // A failed enumeration counts as an empty list of ports, so both cases end in the same "port
    // not found" message from run().
    const QString name =
        startPortOf(enumerator.serialPorts().value_or(std::vector<PortEntry>{}), {});
    if (name.isEmpty()) return {};
    // A name with a slash is taken to be a path already; a bare one such as ttyUSB0 is looked up
    // and becomes /dev/ttyUSB0 on Linux.
    return name.contains('/') ? name : QSerialPortInfo(name).systemLocation();
}

// Reads an optional whole number with inclusive bounds. When the option is absent it returns true
// and leaves `value` alone, so the caller's default must be in place before the call. On false,
// `error` holds the message and `value` is still unchanged: --address 248 with bounds 1..247 keeps
// the old address.
bool number(const QCommandLineParser& p, const QString& name, int low, int high, int& value,
            QString& error) {
    if (!p.isSet(name)) return true;
    const auto n = parseWholeNumber(p.value(name));
    if (!n || *n < low || *n > high) {
        error = QStringLiteral("неверное значение «%1» для --%2 (%3..%4)")
                    .arg(p.value(name), name)
                    .arg(low)
                    .arg(high);
        return false;
    }
    value = *n;
    return true;
}

// Turns the command line into a Request and returns the process exit code. The checks run from the
// general to the particular: syntax, help and version, the command and its arguments, its options,
// their values, and last the port. The first failure returns, so nothing reaches runRequest() half
// checked.
int run(const QStringList& arguments) {
    QCommandLineParser p;
    // Options that take a value. The same list goes to commandLineFault(), so a new one belongs
    // here and not among the flags below.
    const QStringList valueOptions{"port",   "baud",      "address", "timeout",   "retries",
                                   "parity", "stop-bits", "bauds",   "addresses", "o",
                                   "output", "format",    "journal"};
    // The value name "X" is never shown; its presence is what makes Qt expect a value after the
    // option.
    for (const QString& name : valueOptions) p.addOption({name, QString(), "X"});
    p.addOptions({{"all", QString()},
                  {"dry-run", QString()},
                  {QStringList{"y", "yes"}, QString()},
                  {QStringList{"h", "help"}, QString()},
                  {QStringList{"v", "version"}, QString()}});
    // parse() reports a fault by returning false, where process() would print Qt's own message and
    // exit. It skips the first element as the program name, hence the one put in front: main() has
    // removed the real one.
    if (!p.parse(QStringList{"zarvoctl"} + arguments))
        return usage(commandLineFault(p, arguments, valueOptions));
    // Answered before a command is required, so a bare `zarvoctl --help` works, and so does help
    // beside an unknown command.
    if (p.isSet("help")) {
        printOut(QString::fromUtf8(HELP));
        return EXIT_OK;
    }
    if (p.isSet("version")) {
        printOut(QStringLiteral("zarvoctl " ZARVO_VERSION "\n"));
        return EXIT_OK;
    }
    QStringList positional = p.positionalArguments();
    if (positional.isEmpty()) return usage(QStringLiteral("не задана команда"));
    Request q;
    // Taking the name off the list leaves only the arguments to count: `set TD1_0 5` leaves two.
    q.command = positional.takeFirst();
    const auto shape = COMMANDS.find(q.command);
    if (shape == COMMANDS.end())
        return usage(QStringLiteral("неизвестная команда «%1»").arg(q.command));
    if (positional.size() < shape->second.minArgs || positional.size() > shape->second.maxArgs)
        return usage(QStringLiteral("неверное число аргументов команды %1").arg(q.command));
    q.args = positional;
    // An option that belongs to another command is refused rather than ignored, so `get ADR --yes`
    // ends here.
    for (const QString& name : p.optionNames())
        if (!LINE_OPTIONS.contains(name) && !shape->second.options.contains(name))
            return usage(QStringLiteral("параметр «%1» не относится к команде %2")
                             .arg((name.size() == 1 ? "-" : "--") + name, q.command));

    QString error;
    // Kept apart from q.line.baud until the speed is known to be in the window's list; the range
    // given to number() is only a coarse bound.
    int baud = q.line.baud;
    if (!number(p, "baud", 1, 4000000, baud, error) ||
        !number(p, "address", 1, 247, q.line.address, error) ||
        !number(p, "retries", 0, 100, q.line.retries, error))
        return usage(error);
    // Must come before the timeout is looked up: a negative index cast to size_t would read far
    // outside LINE_SPEEDS.
    if (speedIndexOf(baud) < 0)
        return usage(QStringLiteral("скорость %1 не из списка окна (%2)")
                         .arg(baud)
                         .arg(networkSpeedItems().join(", ")));
    q.line.baud = baud;
    // The default wait depends on the speed, so it is set after the speed and before --timeout is
    // read, which replaces it only when given.
    q.line.timeoutMs = LINE_SPEEDS[static_cast<std::size_t>(speedIndexOf(baud))].intervalMs;
    if (!number(p, "timeout", 1, 60000, q.line.timeoutMs, error)) return usage(error);
    // timeoutMs holds a number either way, so this flag is what tells a chosen wait from the
    // default one; scan makes one pass or two by it.
    q.timeoutGiven = p.isSet("timeout");
    if (!number(p, "stop-bits", 1, 2, q.line.stopBits, error)) return usage(error);
    const QString parity = p.isSet("parity") ? p.value("parity").toLower() : QStringLiteral("none");
    const std::map<QString, char> parities{{"none", 'N'}, {"even", 'E'}, {"odd", 'O'}};
    // For other commands "all" is not in the map and falls through to the error below.
    if (parity == "all" && q.command == "scan") {
        q.parities = {'N', 'E', 'O'};
    } else if (parities.count(parity) != 0) {
        q.parities = {parities.at(parity)};
    } else {
        return usage(QStringLiteral("неверная чётность «%1» (none, even или odd%2)")
                         .arg(p.value("parity"), q.command == "scan"
                                                     ? QStringLiteral("; для scan также all")
                                                     : QString()));
    }
    // Each branch that gets here has filled the list, so front() is valid. With `--parity all` the
    // line starts at 'N'.
    q.line.parity = q.parities.front();

    q.bauds = defaultScanBauds();
    if (p.isSet("bauds")) {
        const auto bauds = parseBauds(p.value("bauds"));
        if (!bauds)
            return usage(QStringLiteral("неверный список скоростей «%1» (скорости окна: %2)")
                             .arg(p.value("bauds"), networkSpeedItems().join(", ")));
        q.bauds = *bauds;
    }
    // Dereferenced unchecked because the text is fixed; parseAddresses() must go on accepting this
    // range.
    q.addresses = *parseAddresses(QStringLiteral("1-247"));
    if (p.isSet("addresses")) {
        const auto addresses = parseAddresses(p.value("addresses"));
        if (!addresses)
            return usage(QStringLiteral("неверные адреса «%1» (например 1-247 или 1,5,10-20)")
                             .arg(p.value("addresses")));
        q.addresses = *addresses;
    }
    q.all = p.isSet("all");
    // -o and --output are registered as two separate options, unlike -y and --yes, so they are
    // merged here. The long one wins if both are given, and with neither the result is empty.
    q.output = p.isSet("output") ? p.value("output") : p.value("o");
    q.format = p.value("format");
    // Hex passes only for read; elsewhere it is refused as an unknown format.
    const bool hex = q.command == "read" && q.format == "hex";
    if (!q.format.isEmpty() && q.format != "text" && q.format != "json" && !hex)
        return usage(QStringLiteral("неизвестный формат «%1» (text или json%2)")
                         .arg(q.format, q.command == "read" ? QStringLiteral(", для read также hex")
                                                            : QString()));
    // True for -y as well, since both names were registered as one option.
    q.yes = p.isSet("yes");
    q.dryRun = p.isSet("dry-run");
    if (q.command == "write" && p.isSet("format") && !q.dryRun)
        return usage(QStringLiteral("--format у write - только вместе с --dry-run"));
    // Standard output can carry either the file's bytes or the formatted text, so even `--format
    // text` is refused here.
    if (q.output == "-" && p.isSet("format"))
        return usage(
            QStringLiteral("-o - выводит файл в стандартный вывод: --format туда же не "
                           "поместится"));
    q.journal = p.value("journal");

    // Left until last, so that ports are enumerated only for a command line that has passed the
    // other checks, and not at all with --port.
    q.line.port = p.isSet("port") ? p.value("port") : defaultPort();
    // Reported through fail() and not usage(): the command line may be right and the adapter
    // simply not plugged in.
    if (q.line.port.isEmpty())
        return fail(
            QStringLiteral("последовательный порт не найден: подключите адаптер или "
                           "укажите --port"));
    return runRequest(q);
}

}  // namespace

int main(int argc, char** argv) {
    // Must exist before arguments() is called below.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zarvoctl"));
    return run(QCoreApplication::arguments().mid(1));
}
