// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/field_captions.h"

#include "image/commands.h"
#include "image/field_codec.h"
#include "image/list_items.h"

namespace zarvo {

namespace {

// The group boxes of the panels that hold fields.
const QString COMMANDS_GROUP = QStringLiteral("Команды");
// These strings are objects built at start-up, so wordsOf and choiceCaptions must not be called
// from a static initialiser in another source file, which might run first. Several of them serve
// twice in wordsOf, as the group and as the field's own caption.
const QString PANEL_GROUP = QStringLiteral("Тип панели");
const QString NETWORK_GROUP = QStringLiteral("Сеть");
const QString VERSION_GROUP = QStringLiteral("Версия прошивки");
const QString DRIVE_GROUP = QStringLiteral("Привод");
const QString INPUTS_GROUP = QStringLiteral("Датчики/концевики");
const QString RELAYS_GROUP = QStringLiteral("Обобщенные выходные сигналы (реле)");
const QString START_GROUP = QStringLiteral("Источник пускового сигнала");
const QString BLOCK_GROUP = QStringLiteral("Блокировка при срабатывании");
const QString SIGNALS_GROUP = QStringLiteral("Ком. сигналы");

// The four summary-relay options of every module, and the master unit's relays beside them.
const QStringList OPTION_CAPTIONS = {QStringLiteral("Пуск"), QStringLiteral("Останов"),
                                     QStringLiteral("Автоматика отключена"),
                                     QStringLiteral("Неисправность")};
// Contact modes of the inputs and of the master unit's command-signal inputs.
const QStringList CONTACT_CAPTIONS = {QStringLiteral("Контроль R"), QStringLiteral("НЗ контакт"),
                                      QStringLiteral("НО контакт")};

// Gives the zero-based place of `id` in a run of fields that starts at `first`: with O1 as
// `first`, O3 gives 2. This holds only while the ids of such a run are declared one after another
// in FieldId; the callers index OPTION_CAPTIONS and number object names by the result.
int offset(FieldId id, FieldId first) {
    return static_cast<int>(id) - static_cast<int>(first);
}

// The one stored copy of the unit, returned by reference so that setDelayUnit can assign to it
// while delayUnit hands out a copy. As a function static it is built on the first call, whatever
// the order of start-up.
QString& delayUnitText() {
    static QString unit = QString::fromUtf8(DEFAULT_DELAY_UNIT);
    return unit;
}

// Built anew on each call, so a unit set later appears only in descriptions fetched after the
// change. The unit is free text and is therefore put in by the last arg(): a "%1" inside it can't
// be taken for a placeholder.
QString delayDescription(const char* what, int output) {
    return QStringLiteral("Задержка %1 выхода %2, от 0 до 65535 %3.")
        .arg(QString::fromUtf8(what))
        .arg(output)
        .arg(delayUnit());
}

// Words a mask by its lowest and highest set bits: 0x0020 gives "бит 5", 0x000F gives "биты 0–3".
// Bits between the two are not checked, so a mask with a gap such as 0x0005 would read as 0–2.
QString bitsText(int reg, std::uint16_t mask) {
    // Zero has to leave here as well as the full mask: with no bit set, the two searches below
    // would find nothing to stop at.
    if (mask == 0xFFFF || mask == 0) return QStringLiteral("рег. %1").arg(reg);
    int low = 0;
    while ((mask >> low & 1u) == 0) ++low;
    int high = 15;
    while ((mask >> high & 1u) == 0) --high;
    if (low == high) return QStringLiteral("рег. %1, бит %2").arg(reg).arg(low);
    return QStringLiteral("рег. %1, биты %2–%3").arg(reg).arg(low).arg(high);
}

// The number stays in brackets after the words, so a value that is neither CMD_ON nor CMD_OFF can
// still be read from the text.
QString runCommandText(std::uint16_t value) {
    if (value == CMD_ON) return QStringLiteral("пуск (%1)").arg(value);
    if (value == CMD_OFF) return QStringLiteral("останов (%1)").arg(value);
    return QStringLiteral("нет команды (%1)").arg(value);
}

}  // namespace

QString delayUnit() {
    return delayUnitText();
}

// A unit made of spaces alone counts as empty after trimming and brings the default back, so the
// descriptions never end in a number without a unit.
void setDelayUnit(const QString& unit) {
    const QString trimmed = unit.trimmed();
    delayUnitText() = trimmed.isEmpty() ? QString::fromUtf8(DEFAULT_DELAY_UNIT) : trimmed;
}

// Builds the words afresh for the given field; the texts with numbers in them depend on its module
// as well as its id. The label must equal the control's object name letter for letter, so renaming
// a control in the window means changing it here too. The switch has no default, which lets a
// compiler that checks enum switches point at an id without a case.
FieldWords wordsOf(const FieldDesc& f) {
    // The suffix of the controls that every module has: for module 3 it is "_3", which makes
    // "Labtd1_3". Controls that exist once, such as "Labadr", go without it.
    const QString s = QStringLiteral("_%1").arg(f.module);
    switch (f.id) {
        case FieldId::PUSK:
            return {COMMANDS_GROUP, QStringLiteral("Ком. сигнал"), QStringLiteral("Labpusk"),
                    QStringLiteral("Команда контроллеру: красный — подан пуск, зелёный — "
                                   "останов или команды нет.")};
        case FieldId::PANEL:
            return {PANEL_GROUP, PANEL_GROUP, QStringLiteral("PU"),
                    QStringLiteral("Тип пульта управления, подключенного к контроллеру.")};
        case FieldId::ADR:
            return {NETWORK_GROUP, QStringLiteral("Адрес"), QStringLiteral("Labadr"),
                    QStringLiteral("Адрес контроллера в его собственной сети, от 1 до 127; "
                                   "адрес, по которому обращается программа, задается в "
                                   "настройках связи.")};
        case FieldId::SPD:
            return {NETWORK_GROUP, QStringLiteral("Скорость"), QStringLiteral("Labspd"),
                    QStringLiteral("Скорость собственной сети контроллера; скорость линии "
                                   "программы задается в настройках связи.")};
        case FieldId::DEL:
            return {NETWORK_GROUP, QStringLiteral("Таймаут, мс"), QStringLiteral("Labdel"),
                    QStringLiteral("Таймаут собственной сети контроллера в миллисекундах, "
                                   "от 1 до 5000.")};
        case FieldId::PARITY:  // hidden buttons: the window shows no caption for the group
            return {NETWORK_GROUP,
                    QStringLiteral("Четность"),
                    {},
                    QStringLiteral("Четность собственной сети контроллера; в окне не видна и "
                                   "записывается такой, какой ее сообщил контроллер или файл.")};
        case FieldId::VER:
            return {VERSION_GROUP, VERSION_GROUP, QStringLiteral("VERSION"),
                    QStringLiteral("Версия прошивки контроллера; версии 1.xx и 2.xx "
                                   "контроллер не различает.")};
        case FieldId::Ut:
            return {DRIVE_GROUP, DRIVE_GROUP, "DRV" + s,
                    QStringLiteral("Тип привода, которым управляет модуль; код 000 — модуль не "
                                   "используется.")};
        case FieldId::DRIVES:
            return {DRIVE_GROUP,
                    QStringLiteral("Приводы"),
                    {},
                    QStringLiteral("Сколько приводов управляет модуль: один или два.")};
        case FieldId::Cd:
            return {DRIVE_GROUP, QStringLiteral("Контроль приводов"), "Cd" + s,
                    QStringLiteral("Контроль исправности цепей приводов; без отметки модуль "
                                   "неисправность цепей не сообщает.")};
        case FieldId::CONTACTS:
            return {INPUTS_GROUP, INPUTS_GROUP, "INPUTS" + s,
                    QStringLiteral("Как подключены датчики и концевики модуля: с контролем "
                                   "сопротивления линии, нормально замкнутыми или нормально "
                                   "разомкнутыми контактами.")};
        case FieldId::O1:
        case FieldId::O2:
        case FieldId::O3:
        case FieldId::O4: {
            // One index drives three things: the caption, the label and the relay number. O2 of
            // module 4 gives i = 1, so the caption is "Останов", the label "O2_4" and the relay
            // number 2.
            const int i = offset(f.id, FieldId::O1);
            return {RELAYS_GROUP, OPTION_CAPTIONS[i], QStringLiteral("O%1").arg(i + 1) + s,
                    QStringLiteral("Отмеченный модуль участвует в обобщенном сигнале «%1», "
                                   "который выдает реле %2 ведущего блока.")
                        .arg(OPTION_CAPTIONS[i])
                        .arg(i + 1)};
        }
        case FieldId::TD1:
            return {DRIVE_GROUP, QStringLiteral("Задержка вкл. 1"), "Labtd1" + s,
                    delayDescription("включения", 1)};
        case FieldId::TP1:
            return {DRIVE_GROUP, QStringLiteral("Задержка откл. 1"), "Labtp1" + s,
                    delayDescription("отключения", 1)};
        case FieldId::TD2:
            return {DRIVE_GROUP, QStringLiteral("Задержка вкл. 2"), "Labtd2" + s,
                    delayDescription("включения", 2)};
        case FieldId::TP2:
            return {DRIVE_GROUP, QStringLiteral("Задержка откл. 2"), "Labtp2" + s,
                    delayDescription("отключения", 2)};
        case FieldId::OUT1:
        case FieldId::OUT2: {
            // Output numbers start at 1 in the caption and in the object name alike: OUT2 of
            // module 3 becomes "Выход 2" and "Labout2_3".
            const int n = offset(f.id, FieldId::OUT1) + 1;
            return {DRIVE_GROUP, QStringLiteral("Выход %1").arg(n),
                    QStringLiteral("Labout%1").arg(n) + s,
                    QStringLiteral("Выход %1 модуля: красный — включен, зелёный — выключен, "
                                   "жёлтый — неисправность; щелчок переключает выход.")
                        .arg(n)};
        }
        case FieldId::IN1:
        case FieldId::IN2:
        case FieldId::IN3:
        case FieldId::IN4:
        case FieldId::IN5: {
            // The same scheme as for the outputs: IN5 of module 2 gives "Вход 5" and "Labin5_2".
            const int n = offset(f.id, FieldId::IN1) + 1;
            return {INPUTS_GROUP, QStringLiteral("Вход %1").arg(n),
                    QStringLiteral("Labin%1").arg(n) + s,
                    QStringLiteral("Датчик или концевик на входе %1: красный — сработал, "
                                   "жёлтый — неисправность линии.")
                        .arg(n)};
        }
        case FieldId::STATE:
            // The empty group tells a view that this lamp stands on the panel itself, outside any
            // box.
            return {{},
                    QStringLiteral("Норма/Неисправность"),
                    "Labstate" + s,
                    QStringLiteral("Сводное состояние модуля: жёлтый, пока контроллер сообщает "
                                   "любую неисправность модуля.")};
        case FieldId::FIN:
            // Group boxes are numbered in two runs, this one from module + 1 and the blocking one
            // from module + 11. Module 3 thus has "GroupBox4" here and "GroupBox14" there; the gap
            // of ten keeps the names of modules 0 to 9 from meeting.
            return {START_GROUP, START_GROUP, QStringLiteral("GroupBox%1").arg(f.module + 1),
                    QStringLiteral("Срабатывание каких модулей и командный вход ведущего блока "
                                   "запускают этот модуль.")};
        case FieldId::BIN:
            return {BLOCK_GROUP, BLOCK_GROUP, QStringLiteral("GroupBox%1").arg(f.module + 11),
                    QStringLiteral("Срабатывание каких модулей блокирует этот модуль.")};
        case FieldId::CS_MODE:
            return {SIGNALS_GROUP, SIGNALS_GROUP, QStringLiteral("CS"),
                    QStringLiteral("Как подключены входы командных сигналов ведущего блока: с "
                                   "контролем сопротивления линии, нормально замкнутыми или "
                                   "нормально разомкнутыми контактами.")};
        case FieldId::RELAY1:
        case FieldId::RELAY2:
        case FieldId::RELAY3:
        case FieldId::RELAY4: {
            // The relay lamps have no label: each stands on the line of its option.
            const int i = offset(f.id, FieldId::RELAY1);
            // "O%1_0" is the very name the option cases above give for module 0, so the lamp of
            // relay 2 takes the label "O2_0", that of its option.
            return {RELAYS_GROUP, QStringLiteral("Реле «%1»").arg(OPTION_CAPTIONS[i]),
                    QStringLiteral("O%1_0").arg(i + 1),
                    QStringLiteral("Обобщенное реле %1 ведущего блока: красный — включено, "
                                   "зелёный — выключено; щелчок переключает реле.")
                        .arg(i + 1)};
        }
        case FieldId::CS1:
            return {SIGNALS_GROUP, QStringLiteral("Пуск СК"), QStringLiteral("Labgor"),
                    QStringLiteral("Командный сигнал пуска на входе ведущего блока: красный — "
                                   "подан, жёлтый — неисправность линии.")};
        case FieldId::CS2:
            return {SIGNALS_GROUP, QStringLiteral("Стоп СК"), QStringLiteral("Labstr"),
                    QStringLiteral("Командный сигнал останова на входе ведущего блока: "
                                   "красный — подан, жёлтый — неисправность линии.")};
        case FieldId::CU1:
            return {SIGNALS_GROUP, QStringLiteral("Пуск U"), QStringLiteral("Labgou"),
                    QStringLiteral("Сигнал пуска по напряжению на входе U ведущего блока: "
                                   "красный — подан.")};
        case FieldId::CU2:
            return {SIGNALS_GROUP, QStringLiteral("Стоп U"), QStringLiteral("Labstu"),
                    QStringLiteral("Сигнал останова по напряжению на входе U ведущего блока: "
                                   "красный — подан.")};
    }
    // Reached only by an id that no case names; the caller then gets four empty strings.
    return {};
}

// The position in the list is the choice number: valueWords indexes the result with what choiceOf
// returns, and for mask boxes with the bit number. Each list therefore has to keep value order and
// hold at least as many entries as the field has choices.
QStringList choiceCaptions(const FieldDesc& f) {
    switch (f.kind) {
        case FieldKind::RadioGroup:
            switch (f.id) {
                case FieldId::DRIVES:
                    return {QStringLiteral("Один привод"), QStringLiteral("Два привода")};
                case FieldId::PARITY:
                    return {QStringLiteral("Без четности"), QStringLiteral("Нечет"),
                            QStringLiteral("Чет")};
                // A new radio group that gets no case of its own ends up here and is shown with
                // the contact captions.
                default:  // CONTACTS, CS_MODE
                    return CONTACT_CAPTIONS;
            }
        case FieldKind::DriveTypeList:
            return driveTypeItems();
        case FieldKind::IndexList:
            // SPD is the one index list told apart by id; any other list field receives the panel
            // types.
            return f.id == FieldId::SPD ? networkSpeedItems() : panelTypeItems();
        case FieldKind::MaskBoxes: {
            QStringList boxes;
            for (int box = 0; box < f.choiceCount; ++box) {
                // Boxes below MODULE_COUNT stand for modules, box 0 being the master unit. The box
                // numbered MODULE_COUNT, present only where choiceCount goes past it, stands for
                // the master unit's command input and not for a further module.
                boxes << (box == MODULE_COUNT
                              ? QStringLiteral("Вход командного сигнала ") + moduleName(0)
                              : moduleName(box));
            }
            return boxes;
        }
        // The remaining kinds offer no choices. They are listed by name and not under a default,
        // so that a new kind has to be placed deliberately.
        case FieldKind::ThreeStateLamp:
        case FieldKind::TwoStateLamp:
        case FieldKind::FaultLamp:
        case FieldKind::CommandLamp:
        case FieldKind::CheckBox:
        case FieldKind::NumberEdit:
        case FieldKind::VersionLabel:
            break;
    }
    return {};
}

QString moduleName(int module) {
    // Tested ahead of the numbers, since otherwise the marker would be worded like a module. The
    // number itself is not checked against a range: whatever is neither the marker nor 0 is
    // printed after "№".
    if (module == COMMON_FIELD) return QStringLiteral("Общие");
    return module == 0 ? QStringLiteral("ГЛОР-01") : QStringLiteral("ГЛОР-МР №%1").arg(module);
}

// The kind decides which pair of register and mask is described, because a lamp may take its fault
// from another register than its state.
QString fieldLocation(const FieldDesc& f) {
    switch (f.kind) {
        case FieldKind::FaultLamp:
            // A pure fault lamp is decoded from the fault pair alone, so `reg` and `mask` would
            // point to the wrong place.
            return bitsText(f.faultReg, f.faultMask);
        case FieldKind::ThreeStateLamp:
            return bitsText(f.reg, f.mask) + QStringLiteral("; неисправность: ") +
                   bitsText(f.faultReg, f.faultMask);
        case FieldKind::MaskBoxes:  // the boxes' bits; the register is written whole
            // The mask is made from the number of boxes: 10 boxes give (1 << 10) - 1 = 0x03FF,
            // worded as "биты 0–9". With 16 boxes it becomes 0xFFFF and only the register is
            // named.
            return bitsText(f.reg, static_cast<std::uint16_t>((1u << f.choiceCount) - 1));
        case FieldKind::TwoStateLamp:
        case FieldKind::CommandLamp:
        case FieldKind::CheckBox:
        case FieldKind::RadioGroup:
        case FieldKind::DriveTypeList:
        case FieldKind::IndexList:
        case FieldKind::NumberEdit:
        case FieldKind::VersionLabel:
            break;
    }
    return bitsText(f.reg, f.mask);
}

// Decodes through the functions of the field codec and adds only the words, so the text agrees
// with what a control shows for the same image. Everything comes from the one image passed in, the
// faults included.
QString valueWords(const FieldDesc& f, const Image& image) {
    // The undecoded number, kept for the command text and for the messages about a value that
    // matches no choice.
    const std::uint16_t raw = fieldValue(image, f);
    switch (f.kind) {
        case FieldKind::ThreeStateLamp:
        case FieldKind::TwoStateLamp:
            return lampWord(lampColorOf(image, f));
        case FieldKind::FaultLamp: {
            const LampColor color = lampColorOf(image, f);
            // Green on this kind means that no fault bit is set, so the "выкл." that lampWord has
            // for green would mislead.
            return color == LampColor::Green ? QStringLiteral("норма") : lampWord(color);
        }
        case FieldKind::CommandLamp:
            return runCommandText(raw);
        case FieldKind::CheckBox:
            return isCheckedIn(image, f) ? QStringLiteral("да") : QStringLiteral("нет");
        case FieldKind::RadioGroup: {
            const int choice = choiceOf(image, f);
            // choiceOf returns -1 for a value without a button; this test must come before the
            // caption list is indexed.
            return choice < 0 ? QStringLiteral("не выбрано (значение %1)").arg(raw)
                              : choiceCaptions(f)[choice];
        }
        case FieldKind::DriveTypeList:
        case FieldKind::IndexList: {
            const int choice = choiceOf(image, f);
            // For a drive type the choice is a place in the list while `raw` is the code in the
            // register. The message prints the code, the only thing known about an unlisted type.
            return choice < 0 ? QStringLiteral("нет в списке (код %1)").arg(raw)
                              : choiceCaptions(f)[choice];
        }
        case FieldKind::NumberEdit:
        case FieldKind::VersionLabel:
            return textOf(image, f);
        case FieldKind::MaskBoxes: {
            const QStringList boxes = choiceCaptions(f);
            QStringList checked;
            for (int box = 0; box < f.choiceCount; ++box) {
                // Walks the boxes from bit 0 up, so the names come out in module order: bits 0 and
                // 2 set give "ГЛОР-01, ГЛОР-МР №2".
                if (isMaskBoxCheckedIn(image, f, box)) checked << boxes[box];
            }
            return checked.isEmpty() ? QStringLiteral("нет") : checked.join(QStringLiteral(", "));
        }
    }
    return {};
}

// The match is on the whole text, so the journal must store the hint exactly as the tables have
// it: "Ком. сигнал ПУСК" finds "Пуск". After a hint is reworded, journal entries with the former
// wording match nothing and are shown as they stand.
QString commandCaptionOf(const QString& hint) {
    for (const Command& c : COMMANDS) {
        if (QString::fromUtf8(c.hint) == hint) return QString::fromUtf8(c.caption);
    }
    // The search button writes no register and so has no row in COMMANDS; it needs a test of its
    // own.
    if (QString::fromUtf8(MODULE_SEARCH.hint) == hint)
        return QString::fromUtf8(MODULE_SEARCH.caption);
    return hint;
}

QString moduleCountCaption() {
    return QStringLiteral("Число модулей");
}

// The words suit lamps that show a state. For a fault lamp valueWords replaces the green one
// before it gets here.
QString lampWord(LampColor color) {
    switch (color) {
        case LampColor::Red:
            return QStringLiteral("вкл.");
        case LampColor::Green:
            return QStringLiteral("выкл.");
        case LampColor::Yellow:
            return QStringLiteral("неисправность");
        case LampColor::Gray:
            // Gray shares the final return with any value outside the enumeration, so neither is
            // reported as on or off.
            break;
    }
    return QStringLiteral("нет данных");
}

}  // namespace zarvo
