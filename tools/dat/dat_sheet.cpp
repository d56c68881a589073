// SPDX-License-Identifier: GPL-3.0-or-later
#include "dat/dat_sheet.h"

#include <QDate>
#include <QFileInfo>
#include <map>

#include "dat/dat_render.h"
#include "image/field_captions.h"
#include "image/field_table.h"
#include "journal/state_changes.h"

namespace zarvo::dat {

namespace {

const char* const NOT_GIVEN = "—";

// An option's words as the protocol shows them, a dash when none were given.
QString orDash(const QString& text) {
    return text.isEmpty() ? QString::fromUtf8(NOT_GIVEN) : shownText(text);
}

// The controller's identity as the journal last recorded it; empty where it has none.
struct JournalIdentity {
    QString firmware;
    QString modules;
};

JournalIdentity identityOf(const std::vector<JournalEntry>& entries) {
    const QString versionCaption = wordsOf(fieldOf(FieldId::VER, COMMON_FIELD)).caption;
    JournalIdentity id;
    for (const JournalEntry& e : entries) {
        if (e.kind != JournalKind::State || e.module != COMMON_FIELD) continue;
        if (e.field == versionCaption) id.firmware = e.newValue;
        if (e.field == moduleCountCaption()) id.modules = e.newValue;
    }
    return id;
}

// With a no-break space, so that a narrow cell does not cut it.
QString timeOf(const JournalEntry& e) {
    return e.time.toString(QStringLiteral("dd.MM.yyyy")) + QChar(0x00A0) +
           e.time.toString(QStringLiteral("HH:mm:ss.zzz"));
}

std::vector<const JournalEntry*> ofKinds(const std::vector<JournalEntry>& entries,
                                         std::initializer_list<JournalKind> kinds) {
    std::vector<const JournalEntry*> found;
    for (const JournalEntry& e : entries) {
        for (JournalKind k : kinds) {
            if (e.kind == k) found.push_back(&e);
        }
    }
    return found;
}

// The state entries by module, in module order (the common registers last), each module's
// in time order. The controller's identity at the connection (no old value) is not a test.
std::map<int, std::vector<const JournalEntry*>> testByModule(
    const std::vector<JournalEntry>& entries) {
    std::map<int, std::vector<const JournalEntry*>> byModule;
    for (const JournalEntry* e : ofKinds(entries, {JournalKind::State})) {
        if (e->oldValue.isEmpty()) continue;
        byModule[e->module == COMMON_FIELD ? MODULE_COUNT : e->module].push_back(e);
    }
    return byModule;
}

int moduleOfKey(int key) {
    return key == MODULE_COUNT ? COMMON_FIELD : key;
}

QString titleBlockText(const SheetInput& in, const Description& left) {
    return QStringLiteral(
               "Площадка: %1\nОбъект: %2\nЗаводской номер контроллера: %3\nВерсия прошивки: %4\n"
               "Дата: %5\nНаладчик: %6\n")
        .arg(orDash(in.site), orDash(in.object), orDash(in.serial), left.firmware,
             QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")), orDash(in.engineer));
}

}  // namespace

QStringList journalMismatches(const SheetInput& in) {
    QStringList lines;
    if (!in.journal) return lines;
    const JournalIdentity id = identityOf(*in.journal);
    const Description left = describe(in.left);
    const QString leftModules = QString::number(moduleCountOf(in.left.image));
    if (!id.firmware.isEmpty() && id.firmware != left.firmware)
        lines << QStringLiteral("журнал велся на контроллере с прошивкой %1, а в файле %2")
                     .arg(shownText(id.firmware), left.firmware);
    if (!id.modules.isEmpty() && id.modules != leftModules)
        lines << QStringLiteral("журнал велся на контроллере с %1 модулями, а в файле %2")
                     .arg(shownText(id.modules), leftModules);
    return lines;
}

QStringList journalWarnings(const SheetInput& in) {
    return in.journalSkipped + journalMismatches(in);
}

QString sheetTitle(const SheetInput& in) {
    return QStringLiteral("Протокол пусконаладки: %1").arg(orDash(in.site));
}

QString sheetText(const SheetInput& in) {
    const Description left = describe(in.left);
    const Comparison changes = compare(in.found, in.left);
    QString out = QStringLiteral("ПРОТОКОЛ ПУСКОНАЛАДКИ\n\n") + titleBlockText(in, left);
    for (const QString& line : journalWarnings(in))
        out += QStringLiteral("Внимание: %1\n").arg(line);
    out += QStringLiteral("\n== Настройки, оставленные в контроллере ==\n") + showText(left);
    out += QStringLiteral("\n== Изменения: найдено → оставлено ==\n") + diffText(changes);
    if (in.journal) {
        out += QStringLiteral("\n== Функциональная проверка (журнал %1) ==\n")
                   .arg(shownFileName(QFileInfo(in.journalPath).fileName()));
        const auto byModule = testByModule(*in.journal);
        if (byModule.empty()) out += QStringLiteral("  нет записей состояния\n");
        for (const auto& [key, entries] : byModule) {
            out += moduleName(moduleOfKey(key)) + QLatin1Char('\n');
            for (const JournalEntry* e : entries)
                out += QStringLiteral("  %1  %2: %3 → %4\n")
                           .arg(timeOf(*e), shownText(e->field), shownText(e->oldValue),
                                shownText(e->newValue));
        }
        out += QStringLiteral("\n== Записи и команды наладчика ==\n");
        const auto done = ofKinds(*in.journal, {JournalKind::Write, JournalKind::Command});
        if (done.empty()) out += QStringLiteral("  нет\n");
        for (const JournalEntry* e : done)
            out += QStringLiteral("  %1  %2\n").arg(timeOf(*e), shownText(e->text));
    }
    out += QStringLiteral(
        "\n== Подписи ==\nДата: «____» ______________ 20____ г.\n"
        "Наладчик: ______________________ / ______________________ /\n"
        "Представитель заказчика: ______________________ / ______________________ /\n");
    return out;
}

QString sheetHtml(const SheetInput& in) {
    const Description left = describe(in.left);
    const Comparison changes = compare(in.found, in.left);
    const auto row = [](const QString& a, const QString& b) {
        return QStringLiteral("<tr><td width=\"35%\">%1</td><td>%2</td></tr>\n")
            .arg(escaped(a), escaped(b));
    };
    QString out = sheetHead(sheetTitle(in));
    out += QStringLiteral("<h1>Протокол пусконаладки</h1>\n");
    out +=
        QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n");
    out += row(QStringLiteral("Площадка"), orDash(in.site));
    out += row(QStringLiteral("Объект"), orDash(in.object));
    out += row(QStringLiteral("Заводской номер контроллера"), orDash(in.serial));
    out += row(QStringLiteral("Версия прошивки"), left.firmware);
    out += row(QStringLiteral("Дата"), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    out += row(QStringLiteral("Наладчик"), orDash(in.engineer));
    out += row(QStringLiteral("Конфигурация до наладки"),
               QStringLiteral("%1 (%2)").arg(shownFileName(in.found.path), fileDate(in.found)));
    out += row(QStringLiteral("Конфигурация после наладки"),
               QStringLiteral("%1 (%2)").arg(shownFileName(in.left.path), fileDate(in.left)));
    if (in.journal) out += row(QStringLiteral("Журнал"), shownFileName(in.journalPath));
    out += QStringLiteral("</table>\n");
    for (const QString& line : journalWarnings(in))
        out += QStringLiteral("<p class=\"note\"><b>Внимание:</b> %1</p>\n").arg(escaped(line));

    out += QStringLiteral("<h1>Настройки, оставленные в контроллере</h1>\n") + showHtmlBody(left);
    out += QStringLiteral("<h1>Изменения: найдено → оставлено</h1>\n") + diffHtmlBody(changes);
    if (in.journal) {
        out += QStringLiteral("<h1>Функциональная проверка</h1>\n");
        const auto byModule = testByModule(*in.journal);
        if (byModule.empty()) out += QStringLiteral("<p>Нет записей состояния.</p>\n");
        for (const auto& [key, entries] : byModule) {
            out += QStringLiteral("<h2>%1</h2>\n").arg(escaped(moduleName(moduleOfKey(key))));
            out += QStringLiteral(
                "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n"
                "<tr><th>Время</th><th>Поле</th><th>Было</th><th>Стало</th></tr>\n");
            for (const JournalEntry* e : entries)
                out += QStringLiteral(
                           "<tr><td width=\"32%\">%1</td><td>%2</td><td>%3</td>"
                           "<td>%4</td></tr>\n")
                           .arg(escaped(timeOf(*e)), escaped(shownText(e->field)),
                                escaped(shownText(e->oldValue)), escaped(shownText(e->newValue)));
            out += QStringLiteral("</table>\n");
        }
        out += QStringLiteral("<h1>Записи и команды наладчика</h1>\n");
        const auto done = ofKinds(*in.journal, {JournalKind::Write, JournalKind::Command});
        if (done.empty())
            out += QStringLiteral("<p>Нет.</p>\n");
        else {
            out += QStringLiteral(
                "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n"
                "<tr><th>Время</th><th>Что сделано</th></tr>\n");
            for (const JournalEntry* e : done)
                out += QStringLiteral("<tr><td width=\"32%\">%1</td><td>%2</td></tr>\n")
                           .arg(escaped(timeOf(*e)), escaped(shownText(e->text)));
            out += QStringLiteral("</table>\n");
        }
    }
    return out + sheetSignatures();
}

}  // namespace zarvo::dat
