// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctl/ctl_commands.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTextStream>
#include <algorithm>
#include <optional>

#include "config/config_file.h"
#include "ctl/ctl_plan.h"
#include "ctl/ctl_scan.h"
#include "ctl/ctl_stop.h"
#include "ctl/ctl_watch.h"
#include "dat/dat_render.h"
#include "image/field_codec.h"
#include "platform/system_file.h"

namespace zarvo::ctl {

namespace {

// Read as standard input by readFile and as standard output by read.
constexpr const char* STDIO_NAME = "-";

QString lineText(const LineSettings& s) {
    QString text = QStringLiteral("%1, адрес %2, %3 бит/с").arg(s.port).arg(s.address).arg(s.baud);
    // The character frame is shown only when it differs from no parity with one stop bit: N with 1
    // adds nothing, while E with 1 adds ", 8E1".
    if (s.parity != 'N' || s.stopBits != 1) text += QStringLiteral(", ") + characterFrameText(s);
    return text;
}

// A failed request in words, with where it went.
int lineFailure(const ModbusLine& line, const QString& what, const Result& r) {
    // The reason of a lost port already begins with the port's name, so the line settings and the
    // attempt count are left out here.
    if (r.outcome == Outcome::LineGone) return fail(r.reason);
    QString text = QStringLiteral("%1: %2 (%3; попыток: %4)")
                       .arg(what, r.reason, lineText(line.settings()))
                       .arg(r.attempts);
    // fail puts the program's name before the first line only, so the second line brings its own
    // prefix.
    if (r.strayTraffic) text += QStringLiteral("\nzarvoctl: ") + anotherMasterNote();
    return fail(text);
}

void printJson(const QJsonObject& o) {
    printOut(QString::fromUtf8(QJsonDocument(o).toJson()));
}

// The controller's map as the window polls it: 96 registers, and the masks too when the
// firmware's major number is above 2.
Result readMap(ModbusLine& line, Image& image, MapSize& map) {
    // Cleared first, so that nothing from an earlier read survives in registers this controller
    // does not have. After a failure the image may be only partly filled.
    image = Image{};
    std::vector<std::uint16_t> values;
    Result r = line.read(0, MAP_96.REG_CNT, values);
    if (r.outcome != Outcome::Done) return r;
    for (int reg = 0; reg < MAP_96.REG_CNT; ++reg) setRegisterValue(image, reg, values[reg]);
    // The size of the map is worked out from the registers just stored, which is why the short map
    // has to be read and copied into the image before anything beyond it is requested.
    map = mapSizeFor(image);
    if (map.REG_CNT == MAP_96.REG_CNT) return r;
    // The second request reuses the same vector, which then counts from the end of the short map:
    // values[0] is register 96, values[1] is register 97.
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

QString registerName(int reg) {
    return QStringLiteral("%1 (%2)").arg(reg).arg(dat::registerMeaning(reg));
}

// What an interrupted write or set says it left, with the signal's exit code.
int interrupted(const StopSignals& stop, int written, int planned,
                const std::vector<int>& unwritten) {
    QString text = QStringLiteral("прервано: записано %1 из %2").arg(written).arg(planned);
    // With no register left to name, the only thing the signal cut off is the read-back check, and
    // the text says that instead.
    if (unwritten.empty()) {
        text += QStringLiteral("; проверка чтением не выполнена");
    } else {
        QStringList names;
        for (int reg : unwritten) names << registerName(reg);
        text += QStringLiteral("; не записаны: ") + names.join(QStringLiteral(", "));
    }
    printErr(QStringLiteral("zarvoctl: %1\n").arg(text));
    return stop.exitCode();
}

// A progress bar on one line of standard error. It stays silent when that is not a terminal or
// when the total is zero, which also keeps show from dividing by zero. The destructor ends the
// line, so a message printed after the bar's scope starts on a line of its own.
class Progress {
public:
    Progress(QString label, int total)
        : label_(std::move(label)), total_(total), shown_(isTerminal(stderr) && total > 0) {}
    ~Progress() { finish(); }
    void show(int done) {
        if (!shown_) return;
        constexpr int WIDTH = 30;
        // Whole-number division rounds down: 5 done of 12 gives 150 / 12 = 12 marks and 18 dots.
        // The count must stay between 0 and the total, or one of the two lengths turns negative.
        const int filled = done * WIDTH / total_;
        printErr(QStringLiteral("\r%1 [%2%3] %4/%5")
                     .arg(label_, QString(filled, '#'), QString(WIDTH - filled, '.'))
                     .arg(done)
                     .arg(total_));
    }
    // Clearing the flag makes a second call harmless, so the destructor adds no extra newline, and
    // it also turns later calls of show into nothing. Call this before printing a message while
    // the bar is up, or the message lands on the bar's line.
    void finish() {
        if (shown_) printErr(QStringLiteral("\n"));
        shown_ = false;
    }

private:
    QString label_;
    int total_;
    bool shown_;
};

// The question goes to standard error, which leaves standard output to the results. End of input
// gives an empty answer, and that counts as a no, like any other word not listed below.
bool confirmed(int count) {
    printErr(QStringLiteral("Записать в контроллер регистров: %1? (да/нет): ").arg(count));
    QTextStream in(stdin);
    const QString answer = in.readLine().trimmed().toLower();
    return answer == "да" || answer == "д" || answer == "y" || answer == "yes";
}

// A file given to write or verify, "-" for standard input; only 256 bytes are a configuration.
dat::DatRead readFile(const QString& path) {
    dat::DatRead r;
    if (path == STDIO_NAME) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly)) {
            r.error = QStringLiteral("стандартный ввод не читается");
        } else {
            const QByteArray bytes = in.readAll();
            r.ok = true;
            r.file.path = QStringLiteral("стандартный ввод");
            // The size keeps the full count of bytes received although at most IMAGE_SIZE of them
            // are copied. That lets the size check below reject input that is too long instead of
            // taking its beginning for a configuration.
            r.file.size = bytes.size();
            r.file.length = static_cast<int>(std::min<qsizetype>(bytes.size(), IMAGE_SIZE));
            std::copy_n(bytes.constData(), r.file.length, r.file.image.begin());
            r.file.modified = QDateTime::currentDateTime();
        }
    } else {
        r = dat::readDatFile(path);
    }
    const QString shown = path == STDIO_NAME ? r.file.path : dat::shownFileName(path);
    if (!r.ok) {
        fail(QStringLiteral("%1: %2").arg(shown, r.error));
    } else if (const QString fault = fileSizeFault(r.file.size); !fault.isEmpty()) {
        // The fault is reported here and turned into a failed read, so callers need to test only
        // ok and must not print a second message.
        fail(QStringLiteral("%1: %2").arg(shown, fault));
        r.ok = false;
    }
    return r;
}

// Save failures in words. The save's reason is its own where it has words for the case and the
// system's (English) otherwise; then the folder is looked at, or the kind of failure named.
QString saveFailureText(const QString& path, IoError e, const QString& reason) {
    // A run of three Latin letters is taken as the sign of an English system text. A Russian
    // reason that quotes a Latin name of that length falls through too and gets the wording below.
    if (!reason.isEmpty() && !reason.contains(QRegularExpression("[A-Za-z]{3,}"))) return reason;
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.exists()) return QStringLiteral("нет такой папки");
    // Reached for a path such as a.dat/b.dat where a.dat is an ordinary file: the parent exists
    // but is no folder. The order of these checks matters, since a missing folder would also fail
    // this one.
    if (!folder.isDir()) return QStringLiteral("путь к файлу проходит через файл, а не папку");
    if (!folder.isWritable()) return QStringLiteral("нет прав на запись в папку");
    // The folder itself looks usable by now, so the kind of error is all that is left to go by.
    switch (e) {
        case IoError::FileNotFound:
        case IoError::PathNotFound:
            return QStringLiteral("нет такой папки");
        case IoError::AccessDenied:
            return QStringLiteral("нет доступа");
        case IoError::TooManyOpenFiles:
            return QStringLiteral("открыто слишком много файлов");
        case IoError::DiskRead:
            return QStringLiteral("ошибка чтения");
        default:
            return QStringLiteral("ошибка записи");
    }
}

QString hexMap(const Image& image, MapSize map) {
    constexpr int PER_LINE = 8;
    QString out;
    for (int reg = 0; reg < map.REG_CNT; ++reg) {
        // Each row starts with the decimal number of its first register, padded to three digits:
        // 000, 008, 016 and so on.
        if (reg % PER_LINE == 0) out += QStringLiteral("%1:").arg(reg, 3, 10, QChar('0'));
        out += QStringLiteral(" %1").arg(registerValue(image, reg), 4, 16, QChar('0')).toUpper();
        // The second condition ends the last row when the map's size is not a multiple of eight.
        if (reg % PER_LINE == PER_LINE - 1 || reg == map.REG_CNT - 1) out += '\n';
    }
    return out;
}

QJsonArray registersJson(const Image& image, MapSize map) {
    QJsonArray list;
    for (int reg = 0; reg < map.REG_CNT; ++reg)
        list.append(QJsonObject{{"register", reg},
                                {"value", registerValue(image, reg)},
                                {"hex", dat::hexValue(registerValue(image, reg))},
                                {"meaning", dat::registerMeaning(reg)}});
    return list;
}

int read(const Request& q) {
    ModbusLine line;
    Image image;
    MapSize map = MAP_96;
    if (const auto failed = openAndReadMap(line, q.line, image, map)) return *failed;
    // Every form of output below is made from this one image, so the raw bytes, the saved file,
    // the hex table and the description agree with each other.
    const Image saved = imageToSave(image, map);
    // Raw bytes leave no room for text in the same stream, so this branch returns before anything
    // else is printed, whatever format was asked for.
    if (q.output == STDIO_NAME) {
        std::fwrite(saved.data(), 1, saved.size(), stdout);
        std::fflush(stdout);
        return EXIT_OK;
    }
    if (!q.output.isEmpty()) {
        QString reason;
        const IoError e = saveConfigFile(q.output, saved, &reason);
        if (e != IoError::None)
            return fail(
                QStringLiteral("%1: не записан: %2")
                    .arg(dat::shownFileName(q.output), saveFailureText(q.output, e, reason)));
    }
    // A saved file is the whole result unless a format was given as well; with both, the file is
    // written first and the same contents are then printed.
    if (!q.output.isEmpty() && q.format.isEmpty()) return EXIT_OK;
    if (q.format == "hex") {
        printOut(hexMap(saved, map));
        return EXIT_OK;
    }
    const dat::Description d = dat::describe(controllerFile(saved, controllerName(q.line)));
    if (q.format != "json") {
        printOut(dat::showText(d));
        return EXIT_OK;
    }
    QJsonObject o = dat::showJson(d);
    o["registers"] = registersJson(saved, map);
    printJson(o);
    return EXIT_OK;
}

// Anything but json, an empty format included, gives the text form.
void printComparison(const Request& q, const dat::Comparison& c) {
    if (q.format == "json")
        printJson(dat::diffJson(c));
    else
        printOut(dat::diffText(c));
}

int verify(const Request& q) {
    // The file is checked before the line is opened, so an unusable file causes no traffic to the
    // controller.
    const dat::DatRead file = readFile(q.args[0]);
    if (!file.ok) return EXIT_TROUBLE;
    ModbusLine line;
    Image image;
    MapSize map = MAP_96;
    if (const auto failed = openAndReadMap(line, q.line, image, map)) return *failed;
    const QString mismatch = firmwareMismatch(image, file.file.image);
    // A firmware mismatch is only a warning on standard error; the exit code depends on the
    // comparison alone.
    if (!mismatch.isEmpty()) printErr(QStringLiteral("zarvoctl: %1\n").arg(mismatch));
    const dat::Comparison c = uploadTo(controllerFile(image, controllerName(q.line)), file.file);
    printComparison(q, c);
    return c.differ() ? EXIT_DIFFERS : EXIT_OK;
}

// Reads the file, then the controller's map, works out which registers differ, asks, sends them
// one by one and reads the map again to compare. A refused register does not stop the rest, while
// a line failure or a signal does. The exit code is EXIT_OK only if nothing needed writing or the
// second comparison found no difference and no register was refused.
int write(const Request& q) {
    if (q.dryRun) return verify(q);
    const dat::DatRead file = readFile(q.args[0]);
    if (!file.ok) return EXIT_TROUBLE;
    const bool ask = !q.yes && isTerminal(stdin);
    // Configuration piped in through "-" means standard input is no terminal, so such a write
    // needs --yes. The refusal comes before the port is touched.
    if (!q.yes && !ask)
        return fail(
            QStringLiteral("запись без терминала только с --yes: подтвердить её здесь некому"));
    // Set up before the line is opened, so that a signal during the first read is also noticed and
    // can be reported as an interruption with nothing written.
    const StopSignals stop;
    QElapsedTimer clock;
    clock.start();
    ModbusLine line;
    // With the flag set, a request that got no good reply is not retried after a signal. The first
    // attempt of a request goes out regardless, which is why the flag is also tested between
    // requests below.
    line.setStopFlag(StopSignals::flag());
    Image image;
    MapSize map = MAP_96;
    if (const auto failed = openAndReadMap(line, q.line, image, map)) {
        if (!stop.raised()) return *failed;
        printErr(QStringLiteral("zarvoctl: прервано: ничего не записано\n"));
        return stop.exitCode();
    }
    const dat::DatFile controller = controllerFile(image, controllerName(q.line));
    const dat::Comparison plan = uploadTo(controller, file.file);
    const std::vector<dat::RegisterWrite> order = sendingOrder(plan.writes);
    // Holds the registers at the same positions as order, so when sending stops at index i, the
    // first i entries are the ones already dealt with.
    std::vector<int> unsent;
    for (const dat::RegisterWrite& w : order) unsent.push_back(w.reg);
    const int planned = static_cast<int>(order.size());
    if (stop.raised()) return interrupted(stop, 0, planned, unsent);
    if (plan.writes.empty()) {
        printOut(
            QStringLiteral("Контроллер уже совпадает с файлом во всех записываемых "
                           "регистрах.\n"));
        return EXIT_OK;
    }
    printOut(dat::diffText(plan));
    const QString mismatch = firmwareMismatch(image, file.file.image);
    if (!mismatch.isEmpty()) printErr(QStringLiteral("zarvoctl: %1\n").arg(mismatch));
    // A false answer can mean a refusal or a signal that arrived during the question, so the flag
    // is looked at first. A plain refusal returns EXIT_DIFFERS, because the planned differences
    // are still there.
    if (ask && !confirmed(planned)) {
        if (stop.raised()) return interrupted(stop, 0, planned, unsent);
        printErr(QStringLiteral("zarvoctl: запись отменена, ничего не записано\n"));
        return EXIT_DIFFERS;
    }

    std::vector<int> refused;
    int written = 0;
    {
        // The block limits the bar's life, so its line is ended before the summary is printed.
        Progress bar(QStringLiteral("запись"), planned);
        for (std::size_t i = 0; i < order.size(); ++i) {
            const dat::RegisterWrite& w = order[i];
            if (stop.raised()) {
                bar.finish();
                // Drops what was dealt with, then puts the refused registers back in front, as
                // they were not written either. With five planned, a stop at i = 3 and one refusal
                // before it, 2 are written and 3 are named: the refused one and the last two.
                unsent.erase(unsent.begin(), unsent.begin() + static_cast<long>(i));
                unsent.insert(unsent.begin(), refused.begin(), refused.end());
                return interrupted(stop, written, planned, unsent);
            }
            const Result r = line.write(w.reg, w.to);
            // A refusal is the controller's answer about this register, so the line still works
            // and the loop goes on.
            if (r.outcome == Outcome::Refused) {
                bar.finish();
                printErr(QStringLiteral("zarvoctl: регистр %1 не записан: %2\n")
                             .arg(registerName(w.reg), r.reason));
                refused.push_back(w.reg);
            } else if (r.outcome != Outcome::Done) {
                bar.finish();
                if (r.interrupted) {
                    // Here register i was sent but no good reply came before the signal. It stays
                    // in the list, since its write is not confirmed.
                    unsent.erase(unsent.begin(), unsent.begin() + static_cast<long>(i));
                    unsent.insert(unsent.begin(), refused.begin(), refused.end());
                    return interrupted(stop, written, planned, unsent);
                }
                printErr(QStringLiteral("zarvoctl: записано %1 из %2 регистров\n")
                             .arg(written)
                             .arg(planned));
                return lineFailure(
                    line, QStringLiteral("запись регистра %1").arg(registerName(w.reg)), r);
            } else {
                ++written;
            }
            // The bar counts registers dealt with, refused ones included, whereas written counts
            // confirmed writes only.
            bar.show(static_cast<int>(i + 1));
        }
    }
    // A signal after the last write skips the check. Only refused registers are left to name;
    // without any, the message says that the check was not done.
    if (stop.raised()) return interrupted(stop, written, planned, refused);

    const Result check = readMap(line, image, map);
    if (check.outcome != Outcome::Done) {
        if (check.interrupted) return interrupted(stop, written, planned, refused);
        return lineFailure(line, QStringLiteral("чтение для проверки"), check);
    }
    // The same comparison as before, now against the freshly read image: whatever it would still
    // write is what did not take effect.
    const dat::Comparison left = uploadTo(controllerFile(image, controllerName(q.line)), file.file);
    std::vector<int> mismatched;
    // Refused registers were reported during the loop, so they are kept out of this list and not
    // reported twice.
    for (const dat::RegisterWrite& w : left.writes)
        if (std::find(refused.begin(), refused.end(), w.reg) == refused.end())
            mismatched.push_back(w.reg);
    // The time is given in seconds with a decimal comma: 12340 ms is printed as 12,34.
    printOut(QStringLiteral("Записано регистров: %1 из %2 за %3 с (запросов: %4).\n")
                 .arg(written)
                 .arg(planned)
                 .arg(QString::number(clock.elapsed() / 1000.0, 'f', 2).replace(u'.', u','))
                 .arg(line.requestsSent()));
    for (int reg : mismatched)
        printErr(QStringLiteral("zarvoctl: регистр %1 после записи не совпадает с файлом\n")
                     .arg(registerName(reg)));
    if (!refused.empty() || !mismatched.empty()) {
        printOut(QStringLiteral("Проверка: контроллер не совпадает с файлом в регистрах: %1.\n")
                     .arg(left.writes.size()));
        return EXIT_DIFFERS;
    }
    printOut(QStringLiteral("Проверка: контроллер совпадает с файлом.\n"));
    return EXIT_OK;
}

// The entry zarvo-dat gives the field in the controller's image, with its section.
std::optional<std::pair<const dat::Section*, dat::Entry>> fieldEntry(const dat::Description& d,
                                                                     const FieldDesc& field) {
    std::vector<const dat::Section*> sections;
    for (const dat::Section& m : d.modules) sections.push_back(&m);
    sections.push_back(&d.common);
    // The field is matched by address, not by contents, so it must be the very object the
    // description points to. The returned section points into d, which therefore has to outlive
    // the result; the entry is a copy.
    for (const dat::Section* section : sections)
        for (const dat::Entry& e : section->entries)
            if (e.field == &field) return std::make_pair(section, e);
    return std::nullopt;
}

QString targetText(const Image& image, const LineSettings& s, const Target& t) {
    if (!t.field)
        return QStringLiteral("регистр %1 = %2 (%3): %4")
            .arg(t.reg)
            .arg(registerValue(image, t.reg))
            .arg(dat::hexValue(registerValue(image, t.reg)), dat::registerMeaning(t.reg));
    const dat::Description d = dat::describe(controllerFile(image, controllerName(s)));
    const auto found = fieldEntry(d, *t.field);
    // A field the description has no entry for gives an empty text, not an error.
    if (!found) return QString();
    return QStringLiteral("%1 / %2 / %3: %4")
        .arg(found->first->name, found->second.group, found->second.caption, found->second.value);
}

QJsonObject targetJson(const Image& image, const LineSettings& s, const Target& t) {
    const std::uint16_t value = registerValue(image, t.reg);
    QJsonObject o{{"register", t.reg},
                  {"value", value},
                  {"hex", dat::hexValue(value)},
                  {"meaning", dat::registerMeaning(t.reg)}};
    // A whole register ends here. For a field, its name is added below, and the section, group,
    // caption and text only if the description has an entry for it.
    if (!t.field) return o;
    o["field"] = controlName(*t.field);
    const dat::Description d = dat::describe(controllerFile(image, controllerName(s)));
    if (const auto found = fieldEntry(d, *t.field)) {
        o["section"] = found->first->name;
        o["group"] = found->second.group;
        o["caption"] = found->second.caption;
        o["text"] = found->second.value;
    }
    return o;
}

// The note appears only in the text form and the earlier value only in JSON, so callers pass both
// and the format picks one.
void printTarget(const Request& q, const Image& image, const Target& t, const QString& note,
                 std::optional<std::uint16_t> before = std::nullopt) {
    if (q.format != "json") {
        printOut(targetText(image, q.line, t) + note + '\n');
        return;
    }
    QJsonObject o = targetJson(image, q.line, t);
    if (before) {
        o["before"] = *before;
        // Compared with the image passed in, which after a write holds the value read back: 5
        // before and 7 read back gives true.
        o["changed"] = *before != registerValue(image, t.reg);
    }
    printJson(o);
}

int getOrSet(const Request& q) {
    const auto target = findTarget(q.args[0]);
    if (!target)
        return fail(QStringLiteral("«%1»: нет такого поля (имя элемента окна, например TD1_0, или "
                                   "номер регистра)")
                        .arg(q.args[0]));
    const bool setting = q.command == "set";
    // Only set needs a signal turned into a report. Past the return for get below, stop is certain
    // to hold a value, so it is used there without a test.
    std::optional<StopSignals> stop;
    if (setting) stop.emplace();
    ModbusLine line;
    line.setStopFlag(StopSignals::flag());
    Image image;
    MapSize map = MAP_96;
    const int reg = target->reg;
    if (const auto failed = openAndReadMap(line, q.line, image, map)) {
        if (stop && stop->raised()) return interrupted(*stop, 0, 1, {reg});
        return *failed;
    }
    // Whether a register exists depends on the map just read, so this can be checked only now. On
    // the 96-register map, register 96 is turned away and the message names 95 as the last.
    if (reg >= map.REG_CNT)
        return fail(QStringLiteral("регистр %1: контроллер с этой прошивкой опрашивается до "
                                   "регистра %2")
                        .arg(reg)
                        .arg(map.REG_CNT - 1));
    if (!setting) {
        printTarget(q, image, *target, QString());
        return EXIT_OK;
    }
    if (!isWritable(reg) || isCommandRegister(reg))
        return fail(QStringLiteral("регистр %1 не записывается").arg(registerName(reg)));
    // The new value is stored in a copy, so the image still shows what the controller holds and
    // the two can be compared.
    Image wanted = image;
    QString error;
    if (!storeValue(wanted, *target, q.args[1], error)) return fail(error);
    const std::uint16_t before = registerValue(image, reg);
    const std::uint16_t value = registerValue(wanted, reg);
    // No request is sent when the register already has the value. Passing the earlier value makes
    // the JSON form say that nothing changed.
    if (value == before) {
        printTarget(q, image, *target, QStringLiteral(" (без изменений)"), before);
        return EXIT_OK;
    }
    if (stop->raised()) return interrupted(*stop, 0, 1, {reg});
    Result r = line.write(reg, value);
    if (r.outcome == Outcome::Refused) {
        printErr(QStringLiteral("zarvoctl: регистр %1 не записан: %2\n")
                     .arg(registerName(reg), r.reason));
        return EXIT_DIFFERS;
    }
    if (r.outcome != Outcome::Done) {
        if (r.interrupted) return interrupted(*stop, 0, 1, {reg});
        return lineFailure(line, QStringLiteral("запись регистра %1").arg(reg), r);
    }
    // The write is confirmed, so the empty list makes the message say that 1 of 1 was written and
    // the check was not done.
    if (stop->raised()) return interrupted(*stop, 1, 1, {});
    std::vector<std::uint16_t> back;
    r = line.read(reg, 1, back);
    if (r.outcome != Outcome::Done) {
        if (r.interrupted) return interrupted(*stop, 1, 1, {});
        return lineFailure(line, QStringLiteral("чтение для проверки"), r);
    }
    // The value read back goes into the image, not the one asked for, so the output shows what the
    // controller really holds even when the two differ.
    setRegisterValue(image, reg, back[0]);
    printTarget(q, image, *target, QString(), before);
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

bool isTerminal(std::FILE* stream) {
    // The namespace is spelled out because the plain name would find this function itself and call
    // it without end.
    return zarvo::isTerminal(stream);
}

void printOut(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

// The progress bar and the question end without a newline, so the flush is what guarantees that
// they show at once.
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
    // Any command not named above ends up here, so the request must have been checked before this
    // call.
    return watch(q);
}

}  // namespace zarvo::ctl
