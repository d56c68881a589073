#include "dat/dat_meaning.h"

#include <algorithm>

#include "image/field_codec.h"
#include "image/list_items.h"

namespace zarvo::dat {

const char* const NOT_IN_FILE = "нет в файле";

namespace {

const QString STATUS_GROUP = QStringLiteral("Состояние, записанное в файле");
const QString DRIVE_GROUP = QStringLiteral("Привод");
const QString INPUTS_GROUP = QStringLiteral("Датчики/концевики");
const QString RELAYS_GROUP = QStringLiteral("Обобщенные выходные сигналы (реле)");
const QString SIGNALS_GROUP = QStringLiteral("Ком. сигналы");
const QString NETWORK_GROUP = QStringLiteral("Сеть");

const QStringList OPTION_CAPTIONS = {QStringLiteral("Пуск"), QStringLiteral("Останов"),
                                     QStringLiteral("Автоматика отключена"),
                                     QStringLiteral("Неисправность")};
const QStringList CONTACT_CAPTIONS = {QStringLiteral("Контроль R"), QStringLiteral("НЗ контакт"),
                                      QStringLiteral("НО контакт")};

// The window's caption of a field: its group box, its own caption and the control that
// bears it ("" where the caption stands on the control itself or nowhere).
struct Caption {
    QString group;
    QString caption;
    QString label;
};

int offset(FieldId id, FieldId first) {
    return static_cast<int>(id) - static_cast<int>(first);
}

Caption captionOf(const FieldDesc& f) {
    const QString s = QStringLiteral("_%1").arg(f.module);
    switch (f.id) {
        case FieldId::PUSK:
            return {QStringLiteral("Команды"), QStringLiteral("Ком. сигнал"), "Labpusk"};
        case FieldId::PANEL:
            return {QStringLiteral("Тип панели"), QStringLiteral("Тип панели"), "PU"};
        case FieldId::ADR:
            return {NETWORK_GROUP, QStringLiteral("Адрес"), "Labadr"};
        case FieldId::SPD:
            return {NETWORK_GROUP, QStringLiteral("Скорость"), "Labspd"};
        case FieldId::DEL:
            return {NETWORK_GROUP, QStringLiteral("Таймаут, мс"), "Labdel"};
        case FieldId::PARITY:  // hidden buttons: the window shows no caption for the group
            return {NETWORK_GROUP, QStringLiteral("Четность"), {}};
        case FieldId::VER:
            return {QStringLiteral("Версия прошивки"), QStringLiteral("Версия прошивки"),
                    "VERSION"};
        case FieldId::Ut:
            return {DRIVE_GROUP, QStringLiteral("Привод"), "DRV" + s};
        case FieldId::DRIVES:
            return {DRIVE_GROUP, QStringLiteral("Приводы"), {}};
        case FieldId::Cd:
            return {DRIVE_GROUP, QStringLiteral("Контроль приводов"), "Cd" + s};
        case FieldId::CONTACTS:
            return {INPUTS_GROUP, INPUTS_GROUP, "INPUTS" + s};
        case FieldId::O1:
        case FieldId::O2:
        case FieldId::O3:
        case FieldId::O4: {
            const int i = offset(f.id, FieldId::O1);
            return {RELAYS_GROUP, OPTION_CAPTIONS[i], QStringLiteral("O%1").arg(i + 1) + s};
        }
        case FieldId::TD1:
            return {DRIVE_GROUP, QStringLiteral("Задержка вкл. 1"), "Labtd1" + s};
        case FieldId::TP1:
            return {DRIVE_GROUP, QStringLiteral("Задержка откл. 1"), "Labtp1" + s};
        case FieldId::TD2:
            return {DRIVE_GROUP, QStringLiteral("Задержка вкл. 2"), "Labtd2" + s};
        case FieldId::TP2:
            return {DRIVE_GROUP, QStringLiteral("Задержка откл. 2"), "Labtp2" + s};
        case FieldId::OUT1:
            return {STATUS_GROUP, QStringLiteral("Выход 1"), "Labout1" + s};
        case FieldId::OUT2:
            return {STATUS_GROUP, QStringLiteral("Выход 2"), "Labout2" + s};
        case FieldId::IN1:
        case FieldId::IN2:
        case FieldId::IN3:
        case FieldId::IN4:
        case FieldId::IN5: {
            const int n = offset(f.id, FieldId::IN1) + 1;
            return {STATUS_GROUP, QStringLiteral("Вход %1").arg(n),
                    QStringLiteral("Labin%1").arg(n) + s};
        }
        case FieldId::STATE:
            return {STATUS_GROUP, QStringLiteral("Норма/Неисправность"), "Labstate" + s};
        case FieldId::FIN:
            return {QStringLiteral("Источник пускового сигнала"),
                    QStringLiteral("Источник пускового сигнала"),
                    QStringLiteral("GroupBox%1").arg(f.module + 1)};
        case FieldId::BIN:
            return {QStringLiteral("Блокировка при срабатывании"),
                    QStringLiteral("Блокировка при срабатывании"),
                    QStringLiteral("GroupBox%1").arg(f.module + 11)};
        case FieldId::CS_MODE:
            return {SIGNALS_GROUP, SIGNALS_GROUP, "CS"};
        case FieldId::RELAY1:
        case FieldId::RELAY2:
        case FieldId::RELAY3:
        case FieldId::RELAY4: {
            // The relay lamps have no label: each stands on the line of its option.
            const int i = offset(f.id, FieldId::RELAY1);
            return {STATUS_GROUP, QStringLiteral("Реле «%1»").arg(OPTION_CAPTIONS[i]),
                    QStringLiteral("O%1_0").arg(i + 1)};
        }
        case FieldId::CS1:
            return {STATUS_GROUP, QStringLiteral("Пуск СК"), "Labgor"};
        case FieldId::CS2:
            return {STATUS_GROUP, QStringLiteral("Стоп СК"), "Labstr"};
        case FieldId::CU1:
            return {STATUS_GROUP, QStringLiteral("Пуск U"), "Labgou"};
        case FieldId::CU2:
            return {STATUS_GROUP, QStringLiteral("Стоп U"), "Labstu"};
    }
    return {};
}

// Captions of a radio group's buttons, in value order.
QStringList buttonCaptions(const FieldDesc& f) {
    switch (f.id) {
        case FieldId::DRIVES:
            return {QStringLiteral("Один привод"), QStringLiteral("Два привода")};
        case FieldId::PARITY:
            return {QStringLiteral("Без четности"), QStringLiteral("Нечет"), QStringLiteral("Чет")};
        default:
            return CONTACT_CAPTIONS;
    }
}

QString maskBoxCaption(int box) {
    return box == 10 ? QStringLiteral("Вход командного сигнала ГЛОР-01") : moduleName(box);
}

QStringList listItems(const FieldDesc& f) {
    if (f.kind == FieldKind::DriveTypeList) return driveTypeItems();
    return f.id == FieldId::SPD ? networkSpeedItems() : panelTypeItems();
}

QString runCommandText(std::uint16_t value) {
    if (value == CMD_ON) return QStringLiteral("пуск (170)");
    if (value == CMD_OFF) return QStringLiteral("останов (85)");
    return QStringLiteral("нет команды (%1)").arg(value);
}

bool isStatusField(const FieldDesc& f) {
    switch (f.kind) {
        case FieldKind::ThreeStateLamp:
        case FieldKind::TwoStateLamp:
        case FieldKind::FaultLamp:
            return true;
        default:
            return false;
    }
}

// The entry of a field table row, from the image through the field codec.
Entry entryOf(const FieldDesc& f, const DatFile& file) {
    const Caption c = captionOf(f);
    Entry e;
    e.field = &f;
    e.key = controlName(f);
    e.control = e.key;
    e.group = c.group;
    e.caption = c.caption;
    e.label = c.label;
    e.reg = f.reg;
    e.status = isStatusField(f);
    e.inFile = file.hasRegister(f.reg) && (f.faultReg < 0 || file.hasRegister(f.faultReg));
    if (!e.inFile) {
        e.value = QString::fromUtf8(NOT_IN_FILE);
        if (f.kind == FieldKind::RadioGroup) e.control.clear();
        return e;
    }
    const Image& image = file.image;
    e.raw = fieldValue(image, f);
    switch (f.kind) {
        case FieldKind::ThreeStateLamp:
        case FieldKind::TwoStateLamp:
        case FieldKind::FaultLamp:
            e.lamp = lampColorOf(image, f);
            e.value = f.kind == FieldKind::FaultLamp && e.lamp == LampColor::Green
                          ? QStringLiteral("норма")
                          : lampWord(e.lamp);
            if (f.kind == FieldKind::FaultLamp) e.raw = registerValue(image, f.faultReg);
            break;
        case FieldKind::CommandLamp:
            e.lamp = lampColorOf(image, f);
            e.value = runCommandText(e.raw);
            break;
        case FieldKind::CheckBox:
            e.checked = isCheckedIn(image, f);
            e.value = e.checked ? QStringLiteral("да") : QStringLiteral("нет");
            break;
        case FieldKind::RadioGroup:
            e.choice = choiceOf(image, f);
            if (e.choice < 0) {
                e.control.clear();
                e.value = QStringLiteral("не выбрано (значение %1)").arg(e.raw);
            } else {
                e.control = controlName(f, e.choice);
                e.value = buttonCaptions(f)[e.choice];
            }
            break;
        case FieldKind::DriveTypeList:
        case FieldKind::IndexList:
            e.choice = choiceOf(image, f);
            e.value = e.choice < 0 ? QStringLiteral("нет в списке (код %1)").arg(e.raw)
                                   : listItems(f)[e.choice];
            break;
        case FieldKind::NumberEdit:
        case FieldKind::VersionLabel:
            e.value = textOf(image, f);
            break;
        case FieldKind::MaskBoxes: {
            QStringList captions;
            for (int box = 0; box < f.choiceCount; ++box) {
                if (!isMaskBoxCheckedIn(image, f, box)) continue;
                e.boxes << controlName(f, box);
                captions << maskBoxCaption(box);
            }
            e.value =
                captions.isEmpty() ? QStringLiteral("нет") : captions.join(QStringLiteral(", "));
            break;
        }
    }
    return e;
}

// A whole register that no control shows.
Entry registerEntry(const DatFile& file, int reg, const QString& group, const QString& caption,
                    bool status) {
    Entry e;
    e.key = QStringLiteral("reg%1").arg(reg);
    e.group = group;
    e.caption = caption;
    e.reg = reg;
    e.status = status;
    e.inFile = file.hasRegister(reg);
    if (!e.inFile) {
        e.value = QString::fromUtf8(NOT_IN_FILE);
        return e;
    }
    e.raw = registerValue(file.image, reg);
    e.value = hexValue(e.raw);
    return e;
}

Section moduleSection(const DatFile& file, int k) {
    Section s;
    s.module = k;
    s.name = moduleName(k);
    s.nameLabel = QStringLiteral("NAME_%1").arg(k);
    s.typeInFile = file.hasRegister(8 * k);
    s.typeCode = driveTypeCodeOf(file.image, k);
    const std::uint8_t index = TypeIndexOf(s.typeCode);
    s.typeText = !s.typeInFile ? QString::fromUtf8(NOT_IN_FILE)
                 : index == NO_TYPE_INDEX ? QStringLiteral("нет в списке (код %1)").arg(s.typeCode)
                                          : QString::fromUtf8(DRIVE_TYPE_TABLE[index].text);
    s.used = s.typeInFile && s.typeCode != 0;
    // An idle module's fields are still described: an upload writes them all the same.

    std::vector<Entry> status;
    for (const FieldDesc& f : fieldTable()) {
        if (f.module != k) continue;
        Entry e = entryOf(f, file);
        (e.status ? status : s.entries).push_back(std::move(e));
    }
    // The settings in the order of the window's group boxes, each group's fields together.
    QStringList groups;
    for (const Entry& e : s.entries) {
        if (!groups.contains(e.group)) groups << e.group;
    }
    std::stable_sort(s.entries.begin(), s.entries.end(), [&](const Entry& x, const Entry& y) {
        return groups.indexOf(x.group) < groups.indexOf(y.group);
    });
    status.push_back(registerEntry(file, 8 * k + 1, STATUS_GROUP,
                                   QStringLiteral("Неисправности (регистр %1)").arg(8 * k + 1),
                                   true));
    status.push_back(registerEntry(file, 8 * k + 2, STATUS_GROUP,
                                   QStringLiteral("Входы (регистр %1)").arg(8 * k + 2), true));
    s.entries.insert(s.entries.end(), status.begin(), status.end());
    return s;
}

Section commonSection(const DatFile& file) {
    Section s;
    s.name = QStringLiteral("Общие");
    s.nameLabel = QStringLiteral("CTRL_NAME");
    auto add = [&](FieldId id) {
        for (const FieldDesc& f : fieldTable()) {
            if (f.module == COMMON_FIELD && f.id == id) s.entries.push_back(entryOf(f, file));
        }
    };
    add(FieldId::ADR);
    add(FieldId::SPD);
    add(FieldId::PARITY);
    add(FieldId::DEL);
    add(FieldId::PANEL);
    Entry count = registerEntry(file, MODULE_COUNT_REG, QStringLiteral("Число модулей"),
                                QStringLiteral("Число модулей"), true);
    if (count.inFile) {
        count.raw = static_cast<std::uint16_t>(moduleCountOf(file.image));
        count.value = count.raw == 0 ? QStringLiteral("0 (прошивка не сообщает)")
                                     : QString::number(count.raw);
    }
    s.entries.push_back(count);
    add(FieldId::VER);
    add(FieldId::PUSK);
    return s;
}

}  // namespace

QString hexValue(std::uint16_t value) {
    return QStringLiteral("0x") +
           QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}

QString moduleName(int k) {
    return k == 0 ? QStringLiteral("ГЛОР-01") : QStringLiteral("ГЛОР-МР №%1").arg(k);
}

MapSize mapSizeFor(const Image& image) {
    return image[highByteOf(FIRMWARE_REG)] > 2 ? MAP_116 : MAP_96;
}

Description describe(const DatFile& file) {
    Description d;
    d.file = file;
    d.firmware = file.hasRegister(FIRMWARE_REG)
                     ? versionText(registerValue(file.image, FIRMWARE_REG))
                     : QString::fromUtf8(NOT_IN_FILE);
    d.map = mapSizeFor(file.image);
    for (int k = 0; k < MODULE_COUNT; ++k) d.modules.push_back(moduleSection(file, k));
    d.common = commonSection(file);
    return d;
}

QString registerMeaning(int reg) {
    if (reg == MODULE_COUNT_REG) return QStringLiteral("Общие: Число модулей");
    if (reg == FIRMWARE_REG) return QStringLiteral("Общие: Версия прошивки");
    if (reg == SERVICE_CMD_REG)
        return QStringLiteral(
            "Общие: сервисная команда (170 — сброс сигнала ПОЖАР, "
            "85 — восстановление заводских настроек)");
    QStringList captions;
    QString section;
    for (const FieldDesc& f : fieldTable()) {
        if (f.reg != reg) continue;
        section = f.module == COMMON_FIELD ? QStringLiteral("Общие") : moduleName(f.module);
        captions << captionOf(f).caption;
    }
    if (captions.isEmpty()) return QStringLiteral("не используется системой");
    captions.removeDuplicates();
    return section + QStringLiteral(": ") + captions.join(QStringLiteral(", "));
}

QString lampWord(LampColor color) {
    switch (color) {
        case LampColor::Red:
            return QStringLiteral("вкл.");
        case LampColor::Green:
            return QStringLiteral("выкл.");
        case LampColor::Yellow:
            return QStringLiteral("неисправность");
        case LampColor::Gray:
            break;
    }
    return QStringLiteral("нет данных");
}

const char* lampColorName(LampColor color) {
    switch (color) {
        case LampColor::Red:
            return "red";
        case LampColor::Green:
            return "green";
        case LampColor::Yellow:
            return "yellow";
        case LampColor::Gray:
            break;
    }
    return "gray";
}

}  // namespace zarvo::dat
