// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctl/ctl_commands.h"

#include <unistd.h>

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <optional>

#include "config/config_file.h"
#include "ctl/ctl_plan.h"
#include "ctl/ctl_watch.h"
#include "dat/dat_render.h"
#include "image/field_codec.h"

namespace zarvo::ctl {

namespace {

bool isTerminal(std::FILE* stream) {
    return ::isatty(::fileno(stream)) == 1;
}

QString lineText(const LineSettings& s) {
    return QStringLiteral("%1, адрес %2, %3 бит/с").arg(s.port).arg(s.address).arg(s.baud);
}

// A failed request in words, with where it went.
int lineFailure(const ModbusLine& line, const QString& what, const Result& r) {
    if (r.outcome == Outcome::LineGone) return fail(r.reason);
    return fail(QStringLiteral("%1: %2 (%3; попыток: %4)")
                    .arg(what, r.reason, lineText(line.settings()))
                    .arg(r.attempts));
}

// The controller's map as the window polls it: 96 registers, and the masks too when the
// firmware's major number is above 2.
Result readMap(ModbusLine& line, Image& image, MapSize& map) {
    image = Image{};
    std::vector<std::uint16_t> values;
    Result r = line.read(0, MAP_96.REG_CNT, values);
    if (r.outcome != Outcome::Done) return r;
    for (int reg = 0; reg < MAP_96.REG_CNT; ++reg) setRegisterValue(image, reg, values[reg]);
    map = mapSizeFor(image);
    if (map.REG_CNT == MAP_96.REG_CNT) return r;
    r = line.read(MAP_96.REG_CNT, map.REG_CNT - MAP_96.REG_CNT, values);
    if (r.outcome != Outcome::Done) return r;
    for (int reg = MAP_96.REG_CNT; reg < map.REG_CNT; ++reg)
        setRegisterValue(image, reg, values[static_cast<std::size_t>(reg - MAP_96.REG_CNT)]);
    return r;
}

// Opens the line and reads the controller's map; a failure is said on standard error and gives
// the exit code, success nothing.
std::optional<int> openAndReadMap(ModbusLine& line, const LineSettings& settings, Image& image,
                                  MapSize& map) {
    QString error;
    if (!line.open(settings, error)) return fail(error);
    const Result r = readMap(line, image, map);
    if (r.outcome != Outcome::Done) return lineFailure(line, QStringLiteral("чтение"), r);
    return std::nullopt;
}

QString controllerName(const LineSettings& s) {
    return QStringLiteral("контроллер (%1)").arg(lineText(s));
}

class Progress {
public:
    Progress(QString label, int total)
        : label_(std::move(label)), total_(total), shown_(isTerminal(stderr) && total > 0) {}
    ~Progress() { finish(); }
    void show(int done) {
        if (!shown_) return;
        constexpr int WIDTH = 30;
        const int filled = done * WIDTH / total_;
        printErr(QStringLiteral("\r%1 [%2%3] %4/%5")
                     .arg(label_, QString(filled, '#'), QString(WIDTH - filled, '.'))
                     .arg(done)
                     .arg(total_));
    }
    void finish() {
        if (shown_) printErr(QStringLiteral("\n"));
        shown_ = false;
    }

private:
    QString label_;
    int total_;
    bool shown_;
};

bool confirmed(int count) {
    printErr(QStringLiteral("Записать в контроллер регистров: %1? (да/нет): ").arg(count));
    QTextStream in(stdin);
    const QString answer = in.readLine().trimmed().toLower();
    return answer == "да" || answer == "д" || answer == "y" || answer == "yes";
}

dat::DatRead readFile(const QString& path) {
    dat::DatRead r = dat::readDatFile(path);
    if (!r.ok) fail(QStringLiteral("%1: %2").arg(path, r.error));
    return r;
}

int scan(const Request& q) {
    ModbusLine line;
    LineSettings settings = q.line;
    settings.baud = q.bauds.front();
    settings.timeoutMs = probeTimeoutMs(settings.baud);
    settings.retries = 0;
    QString error;
    if (!line.open(settings, error)) return fail(error);
    const bool progress = isTerminal(stderr);
    int found = 0;
    for (int baud : q.bauds) {
        if (baud != line.settings().baud && !line.changeBaud(baud, error)) return fail(error);
        line.setTimeoutMs(probeTimeoutMs(baud));
        for (std::size_t i = 0; i < q.addresses.size(); ++i) {
            const int address = q.addresses[i];
            if (progress)
                printErr(QStringLiteral("\rпоиск: %1 бит/с, адрес %2 (%3 из %4)   ")
                             .arg(baud)
                             .arg(address)
                             .arg(i + 1)
                             .arg(q.addresses.size()));
            line.setAddress(address);
            std::vector<std::uint16_t> values;
            const Result r = line.read(PROBE_FIRST_REG, PROBE_REG_COUNT, values);
            if (r.outcome == Outcome::LineGone) {
                if (progress) printErr(QStringLiteral("\n"));
                return fail(r.reason);
            }
            if (r.outcome != Outcome::Done) continue;
            if (progress) printErr(QStringLiteral("\r%1\r").arg(QString(60, ' ')));
            printOut(QStringLiteral("адрес %1, %2 бит/с, прошивка %3, модулей %4\n")
                         .arg(address)
                         .arg(baud)
                         .arg(versionText(values[FIRMWARE_REG - PROBE_FIRST_REG]))
                         .arg(values[MODULE_COUNT_REG - PROBE_FIRST_REG] & 0xFF));
            ++found;
            if (!q.all) return EXIT_OK;
        }
    }
    if (progress) printErr(QStringLiteral("\n"));
    if (found > 0) return EXIT_OK;
    printErr(QStringLiteral("zarvoctl: контроллер не найден на %1\n").arg(q.line.port));
    return EXIT_DIFFERS;
}

int read(const Request& q) {
    ModbusLine line;
    Image image;
    MapSize map = MAP_96;
    if (const auto failed = openAndReadMap(line, q.line, image, map)) return *failed;
    const Image saved = imageToSave(image, map);
    if (!q.output.isEmpty()) {
        QString reason;
        const IoError e = saveConfigFile(q.output, saved, &reason);
        if (e != IoError::None)
            return fail(
                QStringLiteral("%1: не записан: %2 %3").arg(q.output, ioErrorText(e), reason));
    }
    if (!q.output.isEmpty() && q.format.isEmpty()) return EXIT_OK;
    const dat::Description d = dat::describe(controllerFile(saved, controllerName(q.line)));
    printOut(q.format == "json" ? QString::fromUtf8(QJsonDocument(dat::showJson(d)).toJson())
                                : dat::showText(d));
    return EXIT_OK;
}

int write(const Request& q) {
    const dat::DatRead file = readFile(q.args[0]);
    if (!file.ok) return EXIT_TROUBLE;
    const bool ask = !q.yes && isTerminal(stdin);
    if (!q.yes && !ask)
        return fail(
            QStringLiteral("запись без терминала только с --yes: подтвердить её здесь некому"));
    QElapsedTimer clock;
    clock.start();
    ModbusLine line;
    Image image;
    MapSize map = MAP_96;
    if (const auto failed = openAndReadMap(line, q.line, image, map)) return *failed;
    const dat::DatFile controller = controllerFile(image, controllerName(q.line));
    const dat::Comparison plan = uploadTo(controller, file.file);
    if (plan.writes.empty()) {
        printOut(
            QStringLiteral("Контроллер уже совпадает с файлом во всех записываемых "
                           "регистрах.\n"));
        return EXIT_OK;
    }
    printOut(dat::diffText(plan));
    if (ask && !confirmed(static_cast<int>(plan.writes.size()))) {
        printErr(QStringLiteral("zarvoctl: запись отменена, ничего не записано\n"));
        return EXIT_DIFFERS;
    }

    const std::vector<dat::RegisterWrite> order = sendingOrder(plan.writes);
    std::vector<int> refused;
    int written = 0;
    {
        Progress bar(QStringLiteral("запись"), static_cast<int>(order.size()));
        for (std::size_t i = 0; i < order.size(); ++i) {
            const dat::RegisterWrite& w = order[i];
            const Result r = line.write(w.reg, w.to);
            if (r.outcome == Outcome::Refused) {
                bar.finish();
                printErr(QStringLiteral("zarvoctl: регистр %1 (%2) не записан: %3\n")
                             .arg(w.reg)
                             .arg(dat::registerMeaning(w.reg), r.reason));
                refused.push_back(w.reg);
            } else if (r.outcome != Outcome::Done) {
                bar.finish();
                printErr(QStringLiteral("zarvoctl: записано %1 из %2 регистров\n")
                             .arg(written)
                             .arg(order.size()));
                return lineFailure(line,
                                   QStringLiteral("запись регистра %1 (%2)")
                                       .arg(w.reg)
                                       .arg(dat::registerMeaning(w.reg)),
                                   r);
            } else {
                ++written;
            }
            bar.show(static_cast<int>(i + 1));
        }
    }

    const Result check = readMap(line, image, map);
    if (check.outcome != Outcome::Done)
        return lineFailure(line, QStringLiteral("чтение для проверки"), check);
    const dat::Comparison left = uploadTo(controllerFile(image, controllerName(q.line)), file.file);
    std::vector<int> mismatched;
    for (const dat::RegisterWrite& w : left.writes)
        if (std::find(refused.begin(), refused.end(), w.reg) == refused.end())
            mismatched.push_back(w.reg);
    printOut(QStringLiteral("Записано регистров: %1 из %2 за %3 с (запросов: %4).\n")
                 .arg(written)
                 .arg(order.size())
                 .arg(clock.elapsed() / 1000.0, 0, 'f', 2)
                 .arg(line.requestsSent()));
    for (int reg : mismatched)
        printErr(QStringLiteral("zarvoctl: регистр %1 (%2) после записи не совпадает с файлом\n")
                     .arg(reg)
                     .arg(dat::registerMeaning(reg)));
    if (!refused.empty() || !mismatched.empty()) {
        printOut(QStringLiteral("Проверка: контроллер не совпадает с файлом в регистрах: %1.\n")
                     .arg(left.writes.size()));
        return EXIT_DIFFERS;
    }
    printOut(QStringLiteral("Проверка: контроллер совпадает с файлом.\n"));
    return EXIT_OK;
}

int verify(const Request& q) {
    const dat::DatRead file = readFile(q.args[0]);
    if (!file.ok) return EXIT_TROUBLE;
    ModbusLine line;
    Image image;
    MapSize map = MAP_96;
    if (const auto failed = openAndReadMap(line, q.line, image, map)) return *failed;
    const dat::Comparison c = uploadTo(controllerFile(image, controllerName(q.line)), file.file);
    printOut(dat::diffText(c));
    return c.differ() ? EXIT_DIFFERS : EXIT_OK;
}

// The entry zarvo-dat gives the field in the controller's image.
QString fieldText(const Image& image, const LineSettings& s, const FieldDesc& field) {
    const dat::Description d = dat::describe(controllerFile(image, controllerName(s)));
    std::vector<const dat::Section*> sections;
    for (const dat::Section& m : d.modules) sections.push_back(&m);
    sections.push_back(&d.common);
    for (const dat::Section* section : sections)
        for (const dat::Entry& e : section->entries)
            if (e.field == &field)
                return QStringLiteral("%1 / %2 / %3: %4")
                    .arg(section->name, e.group, e.caption, e.value);
    return QString();
}

QString registerText(const Image& image, int reg) {
    return QStringLiteral("регистр %1 = %2 (%3): %4")
        .arg(reg)
        .arg(registerValue(image, reg))
        .arg(dat::hexValue(registerValue(image, reg)), dat::registerMeaning(reg));
}

QString targetText(const Image& image, const LineSettings& s, const Target& t) {
    return t.field ? fieldText(image, s, *t.field) : registerText(image, t.reg);
}

int getOrSet(const Request& q) {
    const auto target = findTarget(q.args[0]);
    if (!target)
        return fail(QStringLiteral("«%1»: нет такого поля (имя элемента окна, например TD1_0, или "
                                   "номер регистра)")
                        .arg(q.args[0]));
    ModbusLine line;
    Image image;
    MapSize map = MAP_96;
    if (const auto failed = openAndReadMap(line, q.line, image, map)) return *failed;
    if (target->reg >= map.REG_CNT)
        return fail(QStringLiteral("регистр %1: контроллер с этой прошивкой опрашивается до "
                                   "регистра %2")
                        .arg(target->reg)
                        .arg(map.REG_CNT - 1));
    if (q.command == "get") {
        printOut(targetText(image, q.line, *target) + '\n');
        return EXIT_OK;
    }
    const int reg = target->reg;
    if (!isWritable(reg) || isCommandRegister(reg))
        return fail(QStringLiteral("регистр %1 (%2) не записывается")
                        .arg(reg)
                        .arg(dat::registerMeaning(reg)));
    Image wanted = image;
    QString error;
    if (!storeValue(wanted, *target, q.args[1], error)) return fail(error);
    const std::uint16_t value = registerValue(wanted, reg);
    if (value == registerValue(image, reg)) {
        printOut(targetText(image, q.line, *target) + QStringLiteral(" (без изменений)\n"));
        return EXIT_OK;
    }
    Result r = line.write(reg, value);
    if (r.outcome == Outcome::Refused) {
        printErr(QStringLiteral("zarvoctl: регистр %1 (%2) не записан: %3\n")
                     .arg(reg)
                     .arg(dat::registerMeaning(reg), r.reason));
        return EXIT_DIFFERS;
    }
    if (r.outcome != Outcome::Done)
        return lineFailure(line, QStringLiteral("запись регистра %1").arg(reg), r);
    std::vector<std::uint16_t> back;
    r = line.read(reg, 1, back);
    if (r.outcome != Outcome::Done)
        return lineFailure(line, QStringLiteral("чтение для проверки"), r);
    setRegisterValue(image, reg, back[0]);
    printOut(targetText(image, q.line, *target) + '\n');
    if (back[0] != value) {
        printErr(QStringLiteral("zarvoctl: регистр %1 после записи %2, а не %3\n")
                     .arg(reg)
                     .arg(back[0])
                     .arg(value));
        return EXIT_DIFFERS;
    }
    return EXIT_OK;
}

}  // namespace

void printOut(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

void printErr(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

int fail(const QString& message) {
    printErr(QStringLiteral("zarvoctl: %1\n").arg(message));
    return EXIT_TROUBLE;
}

int runRequest(const Request& q) {
    if (q.command == "scan") return scan(q);
    if (q.command == "read") return read(q);
    if (q.command == "write") return write(q);
    if (q.command == "verify") return verify(q);
    if (q.command == "get" || q.command == "set") return getOrSet(q);
    return watch(q);
}

}  // namespace zarvo::ctl
