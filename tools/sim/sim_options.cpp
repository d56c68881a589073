// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/sim_options.h"

#include <QCommandLineParser>
#include <cstdlib>
#include <set>
#include <string_view>

#include "cli/command_line_fault.h"

namespace zarvo::sim {

namespace {

// Turns the command line into SimOptions, or into a text to print together with the outcome that
// says why. Plain numbers are driven by a table that holds each option's range and setter, while
// composite values such as a version or a module and output pair have converters of their own,
// built on the same strict number check. Syntax is judged first, then help and version, then the
// values, and the device last. The first fault found ends the work.
const char* const HELP =
    "Использование: zarvo-sim [параметры] УСТРОЙСТВО\n"
    "Имитатор контроллера приводов: ведомое устройство Modbus RTU со 128 регистрами хранения.\n"
    "  --address N        адрес ведомого, 1..247 (1)\n"
    "  --baud N           скорость линии, бит/с (9600)\n"
    "  --firmware X.YY    версия прошивки в регистре 86 (3.05; у 2.xx нет масок)\n"
    "  --modules N        число модулей в регистре 85, с ведущим блоком (3)\n"
    "  --image ФАЙЛ       начальные регистры из файла .dat (256 байт)\n"
    "  --seed N           затравка генератора случайных чисел; не 0: случайные настройки\n"
    "                     модулей (0)\n"
    "  --live             входы время от времени меняются, неисправности появляются и проходят\n"
    "  --storm            каждое чтение находит все регистры состояния модулей (входы, выходы,\n"
    "                     неисправности) изменившимися: нагрузка на журнал\n"
    "  --delay-unit МС    миллисекунд в единице регистра задержки (1000)\n"
    "  --start-sources    модуль запускается от своих источников пускового сигнала и\n"
    "                     блокируется модулями своей маски блокировки (см. ниже)\n"
    "  --fail-output K:J  (с --start-sources) выход J (1, 2) модуля K (0..9) не включается,\n"
    "                     а сообщает о неисправности; можно повторять\n"
    "  --miss-feedback K:J (с --start-sources) привод J модуля K включается, но обратная\n"
    "                     связь не приходит; можно повторять\n"
    "  --log ФАЙЛ         записывать каждый принятый запрос шестнадцатеричными байтами,\n"
    "                     по одному в строке\n"
    "  -h, --help         показать эту справку и выйти\n"
    "  -v, --version      показать версию и выйти\n"
    "Неисправности линии:\n"
    "  --drop-every N     не отвечать на каждый N-й запрос\n"
    "  --corrupt-every N  отправлять каждый N-й ответ с неверной CRC\n"
    "  --garbage-every N  отправлять лишние байты после каждого N-го ответа\n"
    "  --reject-write R   отвечать исключением на запись регистра R\n"
    "  --late МС          отправлять каждый ответ на МС миллисекунд позже\n"
    "  --split Б:МС       отправлять ответы кусками по Б байт с паузой МС миллисекунд\n"
    "  --silent-after N   перестать отвечать после N запросов\n"
    "Модель источников пуска (--start-sources): модуль K запущен, когда запущен один из его\n"
    "источников и не запущен ни один модуль его маски блокировки. Источники: бит 10 маски\n"
    "(вход командного сигнала ГЛОР-01) — командный сигнал: последняя команда «Пуск» в\n"
    "регистре 94 или вход «Пуск СК» или «Пуск U», пока не активен «Стоп СК» или «Стоп U»;\n"
    "бит N — запущенный модуль N; собственный бит модуля — его вход 5. Запущенный модуль\n"
    "включает выход 1 через задержку вкл. 1, выход 2 (два привода) через задержку вкл. 2;\n"
    "остановленный отключает их через задержки откл. При контроле приводов вход 1 (2)\n"
    "следует за выходом 1 (2) как обратная связь; без неё через 3 единицы задержки\n"
    "появляется неисправность выхода. Реле 1 («Пуск») включено, пока запущен хоть один модуль.\n"
    "Без --start-sources команда «Пуск» включает выходы всех используемых модулей.\n"
    "Сигналы: SIGUSR1 - перестать отвечать, SIGUSR2 - отвечать снова;\n"
    "SIGTERM или SIGINT - завершить работу.\n";

// The whole text must be a decimal number inside the inclusive range. "12x" fails because `end`
// stops at the x, and an empty text fails because `end` never moves. strtol itself skips leading
// blanks and takes a sign, so " 7" passes. `value` is overwritten even when the result is false,
// so callers use it only after success.
bool toNumber(const std::string& text, long low, long high, long& value) {
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return end != text.c_str() && *end == '\0' && value >= low && value <= high;
}

// "3.05" is major 3, minor 5; "3.12" major 3, minor 12.
bool toFirmware(std::string_view text, std::uint16_t& version) {
    // Splits at the first dot, so "3.0.5" is refused: "0.5" is not a whole number.
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos) return false;
    long major = 0, minor = 0;
    if (!toNumber(std::string(text.substr(0, dot)), 0, 255, major) ||
        !toNumber(std::string(text.substr(dot + 1)), 0, 255, minor))
        return false;
    // Each part fits a byte because of the 0..255 limits, so the two cannot overlap: "3.05" gives
    // 3 << 8 | 5, or 0x0305. The minor part is read as a number, which makes "3.5" the same
    // version.
    version = static_cast<std::uint16_t>(major << 8 | minor);
    return true;
}

// "B:MS": chunks of B bytes, MS milliseconds apart.
bool toSplit(const std::string& text, FaultSwitches& faults) {
    // Both parts are checked before either is stored, so a bad value leaves `faults` unchanged.
    // "3:20" means chunks of 3 bytes with 20 ms between them. A size of 0 is refused here, since
    // the slave takes it as no splitting.
    const std::size_t colon = text.find(':');
    long bytes = 0, gap = 0;
    if (colon == std::string::npos || !toNumber(text.substr(0, colon), 1, 256, bytes) ||
        !toNumber(text.substr(colon + 1), 0, 60000, gap))
        return false;
    faults.splitBytes = static_cast<int>(bytes);
    faults.splitGapMs = static_cast<int>(gap);
    return true;
}

// "K:J": output J (1, 2) of module K (0..9).
bool toOutput(const std::string& text, OutputId& id) {
    // With no colon the first test ends the condition, so the substrings are taken only at a real
    // position.
    const std::size_t colon = text.find(':');
    long module = 0, output = 0;
    if (colon == std::string::npos ||
        !toNumber(text.substr(0, colon), 0, MODULE_COUNT - 1, module) ||
        !toNumber(text.substr(colon + 1), 1, 2, output))
        return false;
    // Outputs count from 1 on the command line and from 0 in OutputId: "2:1" becomes module 2,
    // output 0.
    id = {static_cast<int>(module), static_cast<int>(output - 1)};
    return true;
}

// One option with a whole-number value: its name without dashes, its inclusive limits and the
// setter that stores it. `store` is a plain function pointer, so the lambdas in the table cannot
// capture anything.
struct NumberOption {
    const char* name;
    const char* valueName;
    long low, high;
    void (*store)(SimOptions&, long);
};

// parseOptions() both registers and reads these options from the table, so a new number needs just
// a row here, plus its line in HELP. The setters narrow the value with a cast and do not check it,
// so the limits must fit the target field: 247 fits the 8-bit address. For the three "every"
// options 0 means off, while 0 for silent-after silences the slave from the first request.
const NumberOption NUMBER_OPTIONS[] = {
    {"address", "N", 1, 247,
     [](SimOptions& o, long n) { o.model.address = static_cast<std::uint8_t>(n); }},
    {"baud", "N", 50, 4000000, [](SimOptions& o, long n) { o.model.baud = static_cast<int>(n); }},
    {"modules", "N", 0, 255,
     [](SimOptions& o, long n) {
         o.model.moduleCount = static_cast<int>(n);
         // Records that the count came from the command line, because main() must then put it over
         // the one in the image; the default value alone could not show this.
         o.modulesGiven = true;
     }},
    {"seed", "N", 0, 0xFFFFFFFFL,
     [](SimOptions& o, long n) { o.model.seed = static_cast<std::uint32_t>(n); }},
    {"delay-unit", "MS", 0, 60000,
     [](SimOptions& o, long n) { o.model.delayUnitMs = static_cast<int>(n); }},
    {"drop-every", "N", 0, 1000000,
     [](SimOptions& o, long n) { o.faults.dropEvery = static_cast<int>(n); }},
    {"corrupt-every", "N", 0, 1000000,
     [](SimOptions& o, long n) { o.faults.corruptEvery = static_cast<int>(n); }},
    {"garbage-every", "N", 0, 1000000,
     [](SimOptions& o, long n) { o.faults.garbageEvery = static_cast<int>(n); }},
    {"reject-write", "R", 0, 65535,
     [](SimOptions& o, long n) { o.faults.rejectWrite = static_cast<int>(n); }},
    {"late", "MS", 0, 60000, [](SimOptions& o, long n) { o.faults.lateMs = static_cast<int>(n); }},
    {"silent-after", "N", 0, 1L << 30, [](SimOptions& o, long n) { o.faults.silentAfter = n; }},
};

// The two-argument arg() fills both places in one pass, so a value that itself contains "%2" is
// shown as typed.
std::string badValue(const QString& value, const QString& name) {
    return QStringLiteral("неверное значение «%1» для --%2").arg(value, name).toStdString();
}

}  // namespace

// `options` is complete only when Run is returned. On Error it may already hold some of the
// values, as each is stored once it has been checked. `text` is set for every outcome except Run.
// Options that were not given keep the defaults the caller passed in.
SimCommand parseOptions(const QStringList& arguments, SimOptions& options, std::string& text) {
    QCommandLineParser parser;
    // Help and version are declared as ordinary options, so that the parser neither prints nor
    // exits by itself and the caller decides where the text goes.
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption live(QStringLiteral("live"));
    const QCommandLineOption storm(QStringLiteral("storm"));
    const QCommandLineOption firmware(QStringLiteral("firmware"), QString(),
                                      QStringLiteral("X.YY"));
    const QCommandLineOption split(QStringLiteral("split"), QString(), QStringLiteral("B:MS"));
    const QCommandLineOption image(QStringLiteral("image"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption log(QStringLiteral("log"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption sources(QStringLiteral("start-sources"));
    const QCommandLineOption failOutput(QStringLiteral("fail-output"), QString(),
                                        QStringLiteral("K:J"));
    const QCommandLineOption missFeedback(QStringLiteral("miss-feedback"), QString(),
                                          QStringLiteral("K:J"));
    parser.addOptions({help, version, live, storm, firmware, split, image, log, sources, failOutput,
                       missFeedback});
    // Names of the options that take a value, which commandLineFault() receives when parsing
    // fails. An option with a value that is declared by hand above has to be added here too; those
    // from the table are appended in the loop.
    QStringList valueOptions{firmware.names() + split.names() + image.names() + log.names() +
                             failOutput.names() + missFeedback.names()};
    for (const NumberOption& number : NUMBER_OPTIONS) {
        parser.addOption(
            {QString::fromLatin1(number.name), QString(), QString::fromLatin1(number.valueName)});
        valueOptions << QString::fromLatin1(number.name);
    }
    // The parser takes the first argument for the program's name.
    if (!parser.parse(QStringList{QStringLiteral("zarvo-sim")} + arguments)) {
        // Reached for an unknown option or a missing value, even when --help is also present,
        // because parsing comes before the search for it.
        text = commandLineFault(parser, arguments, valueOptions).toStdString();
        return SimCommand::Error;
    }
    // Of --help and --version the first given decides.
    for (const QString& name : parser.optionNames()) {
        // Returns before the values are looked at, so "--baud x --help" still prints the help.
        if (help.names().contains(name)) {
            text = HELP;
            return SimCommand::Help;
        }
        if (version.names().contains(name)) {
            text = "zarvo-sim " ZARVO_VERSION "\n";
            return SimCommand::Version;
        }
    }
    // A value given twice: the last one holds.
    for (const NumberOption& number : NUMBER_OPTIONS) {
        const QString name = QString::fromLatin1(number.name);
        // An absent option is skipped, so its setter does not run and the default stays.
        if (!parser.isSet(name)) continue;
        long n = 0;
        if (!toNumber(parser.value(name).toStdString(), number.low, number.high, n)) {
            text = badValue(parser.value(name), name);
            return SimCommand::Error;
        }
        number.store(options, n);
    }
    if (parser.isSet(firmware)) {
        if (!toFirmware(parser.value(firmware).toStdString(), options.model.firmware)) {
            text = badValue(parser.value(firmware), firmware.names()[0]);
            return SimCommand::Error;
        }
        // Tells main() to write this version into a loaded image instead of taking the image's
        // own.
        options.firmwareGiven = true;
    }
    // toSplit() both checks and stores, and the && keeps it from running when the option is
    // absent.
    if (parser.isSet(split) && !toSplit(parser.value(split).toStdString(), options.faults)) {
        text = badValue(parser.value(split), split.names()[0]);
        return SimCommand::Error;
    }
    if (parser.isSet(live)) options.model.live = true;
    if (parser.isSet(storm)) options.model.storm = true;
    if (parser.isSet(sources)) options.model.startSources = true;
    // The two options share a format and differ only in the set they fill, so one loop serves
    // both.
    const std::pair<const QCommandLineOption*, std::set<OutputId>*> outputFaults[] = {
        {&failOutput, &options.model.failedOutputs},
        {&missFeedback, &options.model.missedFeedback}};
    for (const auto& [option, store] : outputFaults) {
        // Unlike the options read with value(), these add up: each occurrence counts, and the set
        // merges repeats, so giving "1:2" twice leaves one entry.
        for (const QString& value : parser.values(*option)) {
            OutputId id;
            if (!toOutput(value.toStdString(), id)) {
                text = badValue(value, option->names()[0]);
                return SimCommand::Error;
            }
            store->insert(id);
        }
        // startSources was settled above for the whole command line, so --start-sources may stand
        // before or after these options. Without it the fault sets belong to a model that is not
        // in use, and the request is refused, not ignored.
        if (!store->empty() && !options.model.startSources) {
            text = "--" + option->names()[0].toStdString() + " действует только с --start-sources";
            return SimCommand::Error;
        }
    }
    // Paths are turned back into the local 8-bit encoding main() decoded the arguments from, since
    // they go to the standard library's file functions as plain bytes.
    if (parser.isSet(image)) options.imagePath = parser.value(image).toLocal8Bit().toStdString();
    if (parser.isSet(log)) options.logPath = parser.value(log).toLocal8Bit().toStdString();
    const QStringList devices = parser.positionalArguments();
    // Exactly one device is required: none and two are both errors. The check comes after the
    // options, so a bad value is reported ahead of a missing device.
    if (devices.size() != 1) {
        text = "нужно одно устройство: последовательный порт";
        return SimCommand::Error;
    }
    options.device = devices[0].toLocal8Bit().toStdString();
    return SimCommand::Run;
}

}  // namespace zarvo::sim
