// SPDX-License-Identifier: GPL-3.0-or-later
// Page 1 of the protocol: the title block, the summary and the signatures.
#include <QFileInfo>
#include <QLocale>
#include <map>

#include "dat/protocol_facts.h"
#include "dat/protocol_sections.h"
#include "image/field_captions.h"

namespace zarvo::dat {

namespace {

// Fills the opening page of a Document from one SheetInput, as headings, paragraphs and tables.
// The three append functions read the input without changing it and add at the document's end, so
// the caller's order of calls is the order on the page. The journal and the test record are
// optional: without them the date row says so, and the summary stops at an unfinished conclusion.
// The helpers outside the unnamed namespace are shared with the other sections, so a change in
// their wording shows there too.
const char* const TOOL = "ZARVO " ZARVO_VERSION;

QStringList pair(const QString& key, const QString& value) {
    return {key, value};
}

// The rows come by value so that a caller can move a built list in. The two widths add up to 100,
// as they do in the other tables here.
DocTable keyValues(std::vector<QStringList> rows) {
    DocTable t;
    t.widths = {35, 65};
    t.rows = std::move(rows);
    return t;
}

// The module number comes from the test record, where the parser does not check its range. Testing
// it before the cast keeps a negative or too large number from indexing past the modules array;
// such a number gets its name alone, without a type.
QString moduleWithType(const SheetInput& in, int module) {
    if (module < 0 || module >= MODULE_COUNT) return moduleName(module);
    const Description left = describe(in.left);
    return QStringLiteral("%1 — %2").arg(moduleName(module),
                                         left.modules[static_cast<std::size_t>(module)].typeText);
}

}  // namespace

QString orDash(const QString& text) {
    return text.isEmpty() ? QStringLiteral("—") : shownText(text);
}

// An invalid time gives a dash, so callers can pass a time that a record line lacked.
QString momentWords(const QDateTime& at, bool withDay) {
    if (!at.isValid()) return QStringLiteral("—");
    return at.toString(withDay ? QStringLiteral("dd.MM.yyyy HH:mm:ss")
                               : QStringLiteral("HH:mm:ss"));
}

// Each optional becomes a pointer, null when absent, because testDates takes both sources that
// way.
bool spansDays(const SheetInput& in) {
    const DateSpan span =
        testDates(in.journal ? &*in.journal : nullptr, in.test ? &*in.test : nullptr);
    // With no known dates the answer is false, and times are then shown without a day.
    return span.valid() && span.first != span.last;
}

// One decimal is kept even for whole numbers: 5 gives "5,0 с".
QString secondsWords(double seconds) {
    return QLocale(QLocale::Russian).toString(seconds, 'f', 1) + QStringLiteral(" с");
}

void appendTitleBlock(Document& doc, const SheetInput& in) {
    doc.title1(QStringLiteral("Протокол пусконаладки и функциональной проверки № %1")
                   .arg(orDash(in.number)));
    const DateSpan span =
        testDates(in.journal ? &*in.journal : nullptr, in.test ? &*in.test : nullptr);
    // The firmware version is read from the configuration left in the controller, not from the
    // test record's own firmware field.
    std::vector<QStringList> rows{
        pair(QStringLiteral("Площадка"), orDash(in.site)),
        pair(QStringLiteral("Объект"), orDash(in.object)),
        pair(QStringLiteral("Заводской номер контроллера"), orDash(in.serial)),
        pair(QStringLiteral("Версия прошивки"), describe(in.left).firmware),
        pair(QStringLiteral("Дата проверки"),
             span.valid() ? dateSpanWords(span)
                          : QStringLiteral("не известна (нет ни журнала, ни записи проверки)")),
    };
    // The rows for the issue date, the witness and the testing program are left out when unknown,
    // while site, object, serial number and engineer keep their row with a dash.
    if (in.issued.isValid())
        rows.push_back(pair(QStringLiteral("Дата выдачи протокола"),
                            in.issued.toString(QStringLiteral("dd.MM.yyyy"))));
    rows.push_back(pair(QStringLiteral("Наладчик"), orDash(in.engineer)));
    if (!in.witness.isEmpty()) rows.push_back(pair(QStringLiteral("Свидетель"), in.witness));
    rows.push_back(pair(QStringLiteral("Протокол составлен программой"), QString::fromUtf8(TOOL)));
    if (in.test && !in.test->tool.isEmpty())
        rows.push_back(pair(QStringLiteral("Проверка проведена программой"), in.test->tool));
    doc.table(keyValues(std::move(rows)));

    DocTable files;
    files.header = {QStringLiteral("Исходный файл"), QStringLiteral("SHA-256")};
    files.widths = {30, 70};
    // Only the file's name is printed, without its folders. An empty hash means that the file
    // could not be read for hashing, and shows as a dash.
    for (const SourceFile& f : in.sources)
        files.rows.push_back(
            {QStringLiteral("%1: %2").arg(f.role, QFileInfo(f.path).fileName()), orDash(f.sha256)});
    if (!files.rows.empty()) doc.table(std::move(files));
}

void appendSummary(Document& doc, const SheetInput& in) {
    doc.heading(QStringLiteral("Итоги проверки"));
    // Everything below dereferences the test record, so its absence must end the section here,
    // with the conclusion still given.
    if (!in.test) {
        doc.paragraph(QStringLiteral(
            "Запись функциональной проверки не дана: результаты проверки не известны."));
        doc.table(keyValues(
            {pair(QStringLiteral("Заключение"), conclusionWords(Conclusion::Unfinished))}));
        return;
    }
    const TestRecord& test = *in.test;
    // The modules in the plan, in module order, with their points by state.
    std::map<int, PointCounts> byModule;
    // The first point of a module creates its zeroed counts, and the map's key order later gives
    // the rows in module order. A point reopened by a later plan counts by what came after the
    // reopening.
    for (const PointRecord& p : test.points) byModule[p.point.module].add(p.state());
    DocTable modules;
    modules.header = {QStringLiteral("Проверенный модуль"),
                      QStringLiteral("Точек"),
                      QStringLiteral("годен"),
                      QStringLiteral("не годен"),
                      QStringLiteral("не проверено"),
                      QStringLiteral("не проверялось")};
    modules.widths = {40, 10, 10, 12, 14, 14};
    for (const auto& [module, c] : byModule)
        modules.rows.push_back({moduleWithType(in, module), QString::number(c.total()),
                                QString::number(c.passed), QString::number(c.failed),
                                QString::number(c.notChecked), QString::number(c.skipped)});
    if (modules.rows.empty())
        doc.paragraph(QStringLiteral("В плане проверки нет ни одной точки."));
    else
        doc.table(std::move(modules));

    // Counted from the points anew, not summed from the rows above; the conclusion rests on these
    // totals.
    const PointCounts all = countPoints(test);
    doc.table(keyValues({
        pair(QStringLiteral("Точек проверки"), QString::number(all.total())),
        pair(QStringLiteral("Годен"), QString::number(all.passed)),
        pair(QStringLiteral("Не годен"), QString::number(all.failed)),
        pair(QStringLiteral("Не проверено"), QString::number(all.notChecked)),
        pair(QStringLiteral("Не проверялось (с причиной)"), QString::number(all.skipped)),
        pair(QStringLiteral("Заключение"), conclusionWords(conclusionOf(all))),
    }));

    DocTable open;
    open.header = {QStringLiteral("Открытый недостаток"), QStringLiteral("Точка")};
    open.widths = {55, 45};
    for (const PointRecord& p : test.points) {
        // A failed state can only come from a judgement still in force, so lastVerdict() below is
        // not null. A point that failed and then passed on a retest is not listed.
        if (p.state() != PointState::Failed) continue;
        open.rows.push_back(
            {orDash(p.lastVerdict()->deficiency),
             QStringLiteral("%1 · %2").arg(moduleName(p.point.module), p.point.text)});
    }
    if (open.rows.empty())
        doc.paragraph(QStringLiteral("Открытых недостатков нет."));
    else
        doc.table(std::move(open));
}

void appendSignatures(Document& doc, const SheetInput& in) {
    doc.heading(QStringLiteral("Подписи"));
    const QString line = QStringLiteral("____________________");
    const QString date = QStringLiteral("«___» ________ 20___ г.");
    DocTable t;
    t.widths = {25, 25, 22, 28};
    // An unnamed witness gets a blank line to fill in by hand, while a missing engineer's name
    // shows as a dash.
    t.rows = {
        {QStringLiteral("Наладчик:"), orDash(in.engineer), line, date},
        {QStringLiteral("Представитель заказчика:"), QStringLiteral("____________________"), line,
         date},
        {QStringLiteral("Свидетель:"), in.witness.isEmpty() ? line : in.witness, line, date},
    };
    doc.table(std::move(t), true);
}

}  // namespace zarvo::dat
