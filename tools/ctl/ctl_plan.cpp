// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctl/ctl_plan.h"

#include <QDateTime>
#include <QStringList>
#include <algorithm>

#include "image/field_codec.h"
#include "image/list_items.h"
#include "image/number_entry.h"

namespace zarvo::ctl {

namespace {

// Both ends count as valid: parseAddresses accepts 1 and 247 themselves and refuses 0 and 248.
constexpr int FIRST_ADDRESS = 1;
constexpr int LAST_ADDRESS = 247;
constexpr int PROBE_CHARACTERS = 8 + 9;  // the request, and a reply of two registers
constexpr int BITS_PER_CHARACTER = 11;   // start, 8 data, parity or a second stop, stop
constexpr int TURNAROUND_MS = 30;

// Takes the whole span of registers between the two bounds, both included. sendingOrder holds back
// whatever this accepts, so widening the span also changes the order of a write.
bool isNetworkRegister(int reg) {
    return reg >= NET_ADDRESS_REG && reg <= NET_TIMEOUT_REG;
}

// Text that is no number and a number outside low..high give the same empty result. Both ends are
// included, so a list of n items is checked against 0..n - 1.
std::optional<int> wholeNumber(const QString& text, int low, int high) {
    const auto n = parseWholeNumber(text);
    if (!n || *n < low || *n > high) return std::nullopt;
    return *n;
}

// да/вкл/1 or нет/выкл/0.
std::optional<bool> yesOrNo(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == "да" || t == "вкл" || t == "вкл." || t == "1") return true;
    if (t == "нет" || t == "выкл" || t == "выкл." || t == "0") return false;
    return std::nullopt;
}

// Gives the item's index in the field's list, or -1 when the text names no item; storeValue turns
// -1 into a refusal.
int choiceFromText(const FieldDesc& f, const QString& text) {
    switch (f.kind) {
        case FieldKind::RadioGroup:
            // Button names are tried before numbers, without regard to case. Only text that
            // matches no name is read as a button index.
            for (int i = 0; i < f.choiceCount; ++i)
                if (controlName(f, i).compare(text, Qt::CaseInsensitive) == 0) return i;
            return wholeNumber(text, 0, f.choiceCount - 1).value_or(-1);
        case FieldKind::DriveTypeList: {
            // The text is a drive type's code, not its place in the list. TypeIndexOf translates
            // it, and a code without a list entry ends as -1 like any other bad text.
            const auto code = wholeNumber(text, 0, DRIVE_TYPE_BITS);
            const int index = code ? TypeIndexOf(*code) : NO_TYPE_INDEX;
            return index == NO_TYPE_INDEX ? -1 : index;
        }
        case FieldKind::IndexList: {
            // The bound is wide enough for a baud rate, since the SPD field takes either form.
            // "9600" becomes the index of that speed, while a number that is no listed speed is
            // taken as an item number and must be below choiceCount.
            const auto n = wholeNumber(text, 0, 4000000);
            if (!n) return -1;
            if (f.id == FieldId::SPD && speedIndexOf(*n) >= 0) return speedIndexOf(*n);
            return *n < f.choiceCount ? *n : -1;
        }
        default:
            return -1;
    }
}

// Lists each button as its name or its index, for the error texts of storeButton and storeValue.
QString buttonsText(const FieldDesc& f) {
    QStringList names;
    for (int i = 0; i < f.choiceCount; ++i)
        names << QStringLiteral("%1 или %2").arg(controlName(f, i)).arg(i);
    return names.join(QStringLiteral(", "));
}

// A radio button by its name: да selects it; нет selects the other button of two, and keeps
// a button that is not selected so; a number would say which button, which the name already
// did, so it is refused rather than guessed.
bool storeButton(Image& image, const FieldDesc& f, int button, const QString& text,
                 QString& error) {
    const QString t = text.trimmed().toLower();
    const bool yes = t == "да" || t == "yes";
    const bool no = t == "нет" || t == "no";
    const QString name = controlName(f, button);
    if (!yes && !no) {
        // One arg() call fills all four places at once, so a "%2" inside the operator's own text
        // is not replaced in turn.
        error = QStringLiteral(
                    "«%1» не подходит для кнопки %2: да или нет (группа %3 - по "
                    "имени или номеру кнопки: %4)")
                    .arg(text, name, controlName(f), buttonsText(f));
        return false;
    }
    if (yes) return storeChoice(image, f, button);
    // The button is already off, so "нет" holds as it is: success, with the image untouched.
    if (choiceOf(image, f) != button) return true;
    // With two buttons the other one is 1 - button: 0 gives 1 and 1 gives 0. With more there is no
    // single other button, hence the error below.
    if (f.choiceCount == 2) return storeChoice(image, f, 1 - button);
    error = QStringLiteral(
                "кнопка %1 выбрана; «нет» не говорит, какую из кнопок группы %2 "
                "выбрать вместо неё (%3)")
                .arg(name, controlName(f), buttonsText(f));
    return false;
}

// Empty text means no boxes, the same as "нет". One bad part refuses the whole list, so a typing
// error cannot store half of the boxes.
std::optional<std::uint16_t> boxesFromText(const FieldDesc& f, const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == "нет" || t.isEmpty()) return std::uint16_t{0};
    std::uint16_t boxes = 0;
    for (const QString& part : t.split(',')) {
        const auto box = wholeNumber(part.trimmed(), 0, f.choiceCount - 1);
        if (!box) return std::nullopt;
        // Box n is bit n: "0,3,10" gives 1 + 8 + 1024 = 1033. A repeated number sets the same bit
        // again and changes nothing. The mask has 16 bits, so box numbers must stay within 0..15.
        boxes = static_cast<std::uint16_t>(boxes | 1u << *box);
    }
    return boxes;
}

}  // namespace

std::vector<int> defaultScanBauds() {
    std::vector<int> bauds{9600, 19200};
    // Walking from the back gives the fastest first only while LINE_SPEEDS is kept in ascending
    // order. The search skips the two speeds already placed at the front.
    for (auto it = LINE_SPEEDS.rbegin(); it != LINE_SPEEDS.rend(); ++it)
        if (std::find(bauds.begin(), bauds.end(), it->baud) == bauds.end())
            bauds.push_back(it->baud);
    return bauds;
}

int probeTimeoutMs(int baud) {
    // Rounded up, so the wait is not shorter than the characters take. At 9600 baud: 17 * 11 *
    // 1000 / 9600 = 19.5, so 20 ms, and 50 ms with the turnaround. The speed is a divisor and must
    // be above 0.
    const int lineMs = (PROBE_CHARACTERS * BITS_PER_CHARACTER * 1000 + baud - 1) / baud;
    return lineMs + TURNAROUND_MS;
}

int slowProbeTimeoutMs(int baud) {
    // At 9600 baud this is 50 + 200 = 250 ms.
    return probeTimeoutMs(baud) + SLOW_CONTROLLER_MS;
}

std::vector<int> suspectsOf(const std::vector<Probe>& probes, std::chrono::milliseconds heardAt,
                            std::chrono::milliseconds window) {
    std::vector<int> suspects;
    // Both ends of the window are included: with bytes heard at 5000 ms and a window of 1300 ms,
    // requests sent from 3700 to 5000 ms count. An address asked twice in that time is listed
    // once, at its first place.
    for (const Probe& p : probes)
        if (p.sentAt <= heardAt && p.sentAt >= heardAt - window &&
            std::find(suspects.begin(), suspects.end(), p.address) == suspects.end())
            suspects.push_back(p.address);
    return suspects;
}

QString fileSizeFault(qint64 size) {
    if (size == IMAGE_SIZE) return QString();
    return QStringLiteral("в файле %1 байт, а файл конфигурации - ровно %2 байт")
        .arg(size)
        .arg(IMAGE_SIZE);
}

// The version as major.minor, whatever the window's label shows for a major number.
QString versionNumber(std::uint16_t version) {
    // The high byte is the major number and the low byte the minor, padded to two digits: 0x020A
    // gives 2.10 and 0x0305 gives 3.05.
    return QStringLiteral("%1.%2").arg(version >> 8).arg(version & 0xFF, 2, 10, QChar('0'));
}

QString firmwareMismatch(const Image& controller, const Image& file) {
    const std::uint16_t held = registerValue(controller, FIRMWARE_REG);
    const std::uint16_t filed = registerValue(file, FIRMWARE_REG);
    // The whole register is compared, so a difference in the minor number alone is reported too.
    // The text is only returned; whether to go on is up to the caller.
    if (held == filed) return QString();
    return QStringLiteral(
               "файл для прошивки %1, контроллер %2: настройки файла сделаны для другой "
               "прошивки, и запись изменит регистр %3 (версия прошивки)")
        .arg(versionNumber(filed), versionNumber(held))
        .arg(FIRMWARE_REG);
}

std::optional<std::vector<int>> parseBauds(const QString& text) {
    std::vector<int> bauds;
    for (const QString& part : text.split(',')) {
        const auto baud = wholeNumber(part.trimmed(), 1, 4000000);
        // One unlisted speed refuses the whole text. Repeats are dropped and the first place kept:
        // "19200,9600,19200" gives 19200, 9600.
        if (!baud || speedIndexOf(*baud) < 0) return std::nullopt;
        if (std::find(bauds.begin(), bauds.end(), *baud) == bauds.end()) bauds.push_back(*baud);
    }
    return bauds;
}

std::optional<std::vector<int>> parseAddresses(const QString& text) {
    std::vector<int> addresses;
    for (const QString& part : text.split(',')) {
        // A single number splits into one part, which is then both first and last: "7" is the
        // range 7..7. "1-2-3" has three parts and is refused, and so is a range that runs
        // backwards, such as "20-10".
        const QStringList ends = part.trimmed().split('-');
        if (ends.size() > 2) return std::nullopt;
        const auto low = wholeNumber(ends.first().trimmed(), FIRST_ADDRESS, LAST_ADDRESS);
        const auto high = wholeNumber(ends.last().trimmed(), FIRST_ADDRESS, LAST_ADDRESS);
        if (!low || !high || *low > *high) return std::nullopt;
        // Overlapping parts keep the order of first mention: "5,3-6" gives 5, 3, 4, 6.
        for (int a = *low; a <= *high; ++a)
            if (std::find(addresses.begin(), addresses.end(), a) == addresses.end())
                addresses.push_back(a);
    }
    return addresses;
}

Image imageToSave(const Image& read, MapSize map) {
    // The image starts as zeros because the copy covers only the map's length; what lies past it
    // must not be left undefined.
    Image saved{};
    copyImage(saved, read, map.IMG_LEN);
    // Has to follow the copy, which would otherwise bring the command values back in.
    for (int reg = 0; reg < IMAGE_SIZE / 2; ++reg) {
        if (isCommandRegister(reg)) setRegisterValue(saved, reg, 0);
    }
    return saved;
}

dat::DatFile controllerFile(const Image& image, const QString& name) {
    dat::DatFile file;
    file.path = name;
    file.image = image;
    // Both lengths state a full image, as for a configuration file of the right size. The time is
    // that of the call, since the image was not loaded from disk.
    file.length = IMAGE_SIZE;
    file.size = IMAGE_SIZE;
    file.modified = QDateTime::currentDateTime();
    file.fromController = true;
    return file;
}

dat::Comparison uploadTo(const dat::DatFile& controller, const dat::DatFile& file) {
    dat::Comparison c = dat::compare(controller, file);
    // The command registers must leave the writes first: the filter on the changes below looks
    // registers up in this list, and would otherwise keep fields whose register is not sent.
    c.writes.erase(
        std::remove_if(c.writes.begin(), c.writes.end(),
                       [](const dat::RegisterWrite& w) { return isCommandRegister(w.reg); }),
        c.writes.end());
    c.unwritten.clear();
    const auto written = [&c](int reg) {
        return std::any_of(c.writes.begin(), c.writes.end(),
                           [reg](const dat::RegisterWrite& w) { return w.reg == reg; });
    };
    c.changes.erase(
        std::remove_if(c.changes.begin(), c.changes.end(),
                       [&](const dat::FieldChange& ch) { return !written(ch.after.reg); }),
        c.changes.end());
    return c;
}

std::vector<dat::RegisterWrite> sendingOrder(const std::vector<dat::RegisterWrite>& writes) {
    std::vector<dat::RegisterWrite> order = writes;
    // The partition has to be a stable one: it keeps the incoming order within both groups, so
    // writes that arrive from the lowest register up stay so, with the network registers moved
    // behind the rest.
    std::stable_partition(order.begin(), order.end(),
                          [](const dat::RegisterWrite& w) { return !isNetworkRegister(w.reg); });
    return order;
}

std::optional<Target> findTarget(const QString& name) {
    // A number is tried first and stands for a raw register, with no field attached. With an image
    // of 256 bytes the highest is 127.
    if (const auto reg = wholeNumber(name, 0, IMAGE_SIZE / 2 - 1)) return Target{nullptr, *reg};
    for (const FieldDesc& f : fieldTable()) {
        if (controlName(f).compare(name, Qt::CaseInsensitive) == 0) return Target{&f, f.reg};
        // Only radio groups have named buttons, so the loop ends at once for other kinds. The
        // group's own name was tried just before and leaves button at -1.
        for (int i = 0; f.kind == FieldKind::RadioGroup && i < f.choiceCount; ++i)
            if (controlName(f, i).compare(name, Qt::CaseInsensitive) == 0)
                return Target{&f, f.reg, i};
    }
    return std::nullopt;
}

bool storeValue(Image& image, const Target& target, const QString& text, QString& error) {
    // Kept so that a refused text leaves the image as it was, whatever the store calls below have
    // done to it.
    const Image before = image;
    if (!target.field) {
        // A raw register is checked for 16 bits only; no field's range or kind applies to it.
        const auto value = wholeNumber(text, 0, 0xFFFF);
        if (!value) {
            error = QStringLiteral("«%1»: нужно целое число 0..65535").arg(text);
            return false;
        }
        setRegisterValue(image, target.reg, static_cast<std::uint16_t>(*value));
        return true;
    }
    const FieldDesc& f = *target.field;
    if (!f.collected()) {
        error = QStringLiteral("%1 только показывает состояние контроллера").arg(controlName(f));
        return false;
    }
    if (target.button >= 0) return storeButton(image, f, target.button, text, error);
    // The window's entry takes any 32-bit number and keeps its low 16 bits; here a number
    // the register cannot hold is refused.
    const std::int32_t low = std::max<std::int32_t>(f.minValue, 0);
    // The field's range is cut to what a register holds: limits of -5 and 70000 would become 0 and
    // 65535. The error text below names the cut range.
    const std::int32_t high = std::min<std::int32_t>(f.maxValue, 0xFFFF);
    bool stored = true;
    switch (f.kind) {
        case FieldKind::NumberEdit: {
            // Parsed here only for the range check; storeText is given the original text.
            const auto n = parseWholeNumber(text);
            stored = n && *n >= low && *n <= high;
            if (stored) storeText(image, f, text);
            break;
        }
        case FieldKind::CheckBox: {
            const auto on = yesOrNo(text);
            stored = on.has_value();
            if (stored) storeChecked(image, f, *on);
            break;
        }
        case FieldKind::ThreeStateLamp:
        case FieldKind::TwoStateLamp: {
            const auto on = yesOrNo(text);
            stored = on.has_value();
            if (stored) storeLamp(image, f, *on ? LampColor::Red : LampColor::Green);
            break;
        }
        case FieldKind::RadioGroup:
        case FieldKind::DriveTypeList:
        case FieldKind::IndexList: {
            const int choice = choiceFromText(f, text);
            stored = choice >= 0;
            // Runs for -1 as well; stored is then false and the image is put back below.
            storeChoice(image, f, choice);
            break;
        }
        case FieldKind::MaskBoxes: {
            const auto boxes = boxesFromText(f, text);
            stored = boxes.has_value();
            if (stored) storeMaskBoxes(image, f, *boxes);
            break;
        }
        // These kinds take no text, so any value is refused.
        case FieldKind::FaultLamp:
        case FieldKind::CommandLamp:
        case FieldKind::VersionLabel:
            stored = false;
            break;
    }
    if (!stored) {
        image = before;
        error = QStringLiteral("«%1» не подходит для %2").arg(text, controlName(f));
        if (f.kind == FieldKind::NumberEdit)
            error += QStringLiteral(" (целое число %1..%2)").arg(low).arg(high);
        else if (f.kind == FieldKind::RadioGroup)
            error += QStringLiteral(" (%1)").arg(buttonsText(f));
    }
    return stored;
}

}  // namespace zarvo::ctl
