// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/operator/exchange_messages.h"

#include <QStringList>

#include "image/commands.h"
#include "image/field_captions.h"
#include "image/field_table.h"
#include "image/register_map.h"

namespace zarvo {

namespace {

// The informative text of the upload's end message: the registers the controller refused.
QString refusedRegistersText(const std::vector<int>& registers) {
    // An empty list gives an empty string, so the UploadDone box then has no informative text.
    // Registers 12 and 40 give "Контроллер отклонил регистры: 12, 40."
    if (registers.empty()) return {};
    QStringList numbers;
    for (int reg : registers) numbers << QString::number(reg);
    return QStringLiteral("Контроллер отклонил регистры: %1.")
        .arg(numbers.join(QStringLiteral(", ")));
}

// The fields of the registers in the caption home's words ("ГЛОР-МР №1 · Задержка вкл. 1"),
// one per line; a register without a collected field by its number.
QString fieldsText(const std::vector<int>& registers) {
    QStringList lines;
    for (int reg : registers) {
        bool named = false;
        // The scan goes on after a match, because several fields can share one register and each
        // of them needs its own line.
        for (const FieldDesc& f : fieldTable()) {
            if (f.reg != reg || !f.collected()) continue;
            // A field whose module index is outside 0..MODULE_COUNT-1 gets its caption alone; the
            // range check also keeps such an index from reaching moduleName().
            const QString module = f.module >= 0 && f.module < MODULE_COUNT
                                       ? moduleName(f.module) + QStringLiteral(" · ")
                                       : QString();
            lines << module + wordsOf(f).caption;
            named = true;
        }
        // Without this fallback a register that has no collected field would vanish from the
        // operator's list.
        if (!named) lines << QStringLiteral("регистр %1").arg(reg);
    }
    // Equal lines arise when a register is repeated or fields share a caption. The first of each
    // stays, so the order of `registers` is kept.
    lines.removeDuplicates();
    return lines.join(QLatin1Char('\n'));
}

QString causeText(ExchangeEvent::Cause cause) {
    // There is no default case, so a compiler can warn when a new Cause is not handled; None
    // leaves the switch and gives an empty string.
    switch (cause) {
        case ExchangeEvent::Cause::LineChanged:
            return QStringLiteral("Выбраны другой порт, скорость или адрес контроллера.");
        case ExchangeEvent::Cause::SettingsChanged:
            return QStringLiteral("Пока не было связи, настройки контроллера изменились.");
        case ExchangeEvent::Cause::None:
            break;
    }
    return {};
}

}  // namespace

// The extern declarations in the header give these const pointers external linkage; without them
// each would be local to this source file. The bytes are read as UTF-8, hence fromUtf8() wherever
// they become a QString.
const char* const NOT_CONNECTED_TEXT = "Прибор не подключен!";
const char* const PORT_ERROR_TEXT = "Ошибка компорта! Проверьте подключение.";
const char* const PORT_REOPEN_TEXT = "Программа сама откроет порт снова, как только он появится.";
const char* const UPLOAD_DONE_TEXT = "Конфигурация загружена!";

QString portFailureLine(const ExchangeEvent& event) {
    if (event.port.isEmpty() && event.reason.isEmpty()) return {};
    // A phrase is in lower case; a sentence begins with a capital and names its port.
    if (!event.reason.isEmpty() && event.reason.front().isUpper()) return event.reason;
    // The two-argument arg() fills both places in one pass, so a "%1" or "%2" inside the port name
    // or the reason stays as it is.
    return QStringLiteral("%1: %2").arg(event.port, event.reason);
}

OperatorMessage messageFor(const ExchangeEvent& event) {
    switch (event.kind) {
        case ExchangeEvent::Kind::PortFailed: {
            // Which port and why, as the system says it; then that the program retries.
            QStringList lines{QString::fromUtf8(PORT_REOPEN_TEXT)};
            const QString why = portFailureLine(event);
            if (!why.isEmpty()) lines.prepend(why);
            // The box's text stays constant and the varying details go into the informative part,
            // since Dialogs::closeMessage() finds open boxes by their text.
            return {MessageKind::Error, QString::fromUtf8(PORT_ERROR_TEXT),
                    lines.join(QLatin1Char('\n'))};
        }
        case ExchangeEvent::Kind::UploadDone:
            return {MessageKind::Information, QString::fromUtf8(UPLOAD_DONE_TEXT),
                    refusedRegistersText(event.refused)};
        case ExchangeEvent::Kind::UploadInterrupted:
            return {MessageKind::Warning,
                    QStringLiteral("Загрузка конфигурации прервана! Записано регистров: %1.")
                        .arg(event.written),
                    causeText(event.cause) +
                        QStringLiteral(" Остальное не записано. Загрузите файл снова.")};
        case ExchangeEvent::Kind::CommandDropped:
            return {MessageKind::Error, QString::fromUtf8(NOT_CONNECTED_TEXT),
                    QStringLiteral("Команда %1 не отправлена и отправлена не будет.")
                        .arg(commandButtonsOf(event.reg))};
        case ExchangeEvent::Kind::EditsDropped:
            // For this kind `refused` carries the registers whose edits were dropped, not ones the
            // controller turned down.
            return {MessageKind::Warning,
                    QStringLiteral("Изменения не записаны в контроллер и отменены!"),
                    causeText(event.cause) + QLatin1Char('\n') + fieldsText(event.refused)};
        case ExchangeEvent::Kind::WriteRefused:
            return {MessageKind::Warning,
                    QStringLiteral("Контроллер отклонил запись регистра %1!").arg(event.reg),
                    QString()};
    }
    // Reached only by a kind without a case above, which yields an Error message with no text.
    return {MessageKind::Error, QString(), QString()};
}

}  // namespace zarvo
