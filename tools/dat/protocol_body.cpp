// SPDX-License-Identifier: GPL-3.0-or-later
// The protocol after its first page: settings, changes, the test matrix, the deficiencies and
// the state the controller was left in.
#include <QLocale>
#include <algorithm>
#include <map>

#include "dat/protocol_facts.h"
#include "dat/protocol_sections.h"
#include "image/field_captions.h"

namespace zarvo::dat {

namespace {

// The value as the protocol gives it: a drive type with its code in decimal.
QString valueOf(const Entry& e) {
    // The code is added only for a drive type that the file holds and whose choice is not
    // negative; any other entry keeps its value as it stands.
    if (e.field && e.field->kind == FieldKind::DriveTypeList && e.inFile && e.choice >= 0)
        return QStringLiteral("%1 (код %2)").arg(e.value).arg(e.raw);
    return e.value;
}

// Builds the three-column table used for each module and for the common section. The widths are
// relative shares, one per column, that add up to 100, as in the other tables of the protocol.
DocTable settingsTable(const Section& s) {
    DocTable t;
    t.header = {QStringLiteral("Группа"), QStringLiteral("Параметр"), QStringLiteral("Значение")};
    t.widths = {32, 34, 34};
    QString group;
    for (const Entry& e : s.entries) {
        // Skipping comes before the group is remembered, so a group that opens with a status entry
        // still gets its name on the first row that is really shown.
        if (e.status) continue;  // what the controller reports is no setting
        // A group is named on its first row only, as the window shows one box of fields.
        t.rows.push_back({e.group == group ? QString() : e.group, e.caption, valueOf(e)});
        // Compared with the previous shown row only: groups in the order X, X, Y, X print X,
        // blank, Y, X.
        group = e.group;
    }
    return t;
}

// The note of a journal entry: what followed the command ("подтверждено контроллером").
QString noteOf(const JournalEntry& e) {
    const QString dash = QStringLiteral(" — ");
    // The last dash decides, because the text before it may contain dashes of its own: "A — B — C"
    // gives "C". Without a dash the note is empty, and the command table then prints its
    // placeholder through orDash.
    const qsizetype at = e.text.lastIndexOf(dash);
    return at < 0 ? QString() : e.text.mid(at + dash.size());
}

// Gives measured over configured delay from the point's last observation. With 2.5 configured and
// nothing measured the cell reads "— / 2,5" and the unit, the comma coming from the Russian
// locale.
QString delayWords(const PointRecord& p, const QString& unit) {
    const TestObservation* seen = p.lastObservation();
    const QString measured =
        seen && seen->measured ? secondsWords(*seen->measured) : QStringLiteral("—");
    // With no configured delay there is nothing to compare, so a measurement stands alone; if that
    // is missing too, the empty string lets the caller put in its placeholder.
    if (!p.point.configured) return seen && seen->measured ? measured : QString();
    return QStringLiteral("%1 / %2 %3")
        .arg(measured, QLocale(QLocale::Russian).toString(*p.point.configured, 'g', 6), unit);
}

QString resultWords(const PointRecord& p) {
    const QString state = stateWord(p.state());
    const TestVerdict* v = p.lastVerdict();
    // Retest number 0 is the first check and gets no remark; from 1 on the number is shown beside
    // the state, so a result reached on a second try can be told from one reached at once.
    if (v && v->retest > 0) return QStringLiteral("%1 (повторно, %2)").arg(state).arg(v->retest);
    return state;
}

}  // namespace

// Describes the left configuration module by module on a new page. Unused modules get no table;
// their names are gathered and listed in one sentence after the common settings.
void appendSettingsLeft(Document& doc, const SheetInput& in) {
    doc.pageBreak();
    doc.heading(QStringLiteral("Настройки, оставленные в контроллере"));
    const Description left = describe(in.left);
    QStringList idle;
    for (const Section& s : left.modules) {
        if (!s.used) {
            idle << s.name;
            continue;
        }
        doc.subheading(QStringLiteral("%1 — %2").arg(s.name, s.typeText));
        doc.table(settingsTable(s));
    }
    doc.subheading(left.common.name);
    doc.table(settingsTable(left.common));
    if (!idle.isEmpty())
        doc.paragraph(QStringLiteral("Не используются: %1.").arg(idle.join(QStringLiteral(", "))));
}

void appendChanges(Document& doc, const SheetInput& in) {
    doc.heading(QStringLiteral("Изменения, внесённые при наладке"));
    // The order of the arguments matters: found is the "before" side and left the "after" side of
    // each change. Status fields are dropped next, so that values the controller merely reports do
    // not appear as changes made during commissioning.
    Comparison c = compare(in.found, in.left);
    dropStatusChanges(c);
    DocTable t;
    t.header = {QStringLiteral("Модуль"), QStringLiteral("Параметр"), QStringLiteral("Было"),
                QStringLiteral("Стало")};
    t.widths = {16, 34, 25, 25};
    // An entry with an empty key on the before side has no counterpart in the found configuration,
    // so its old value is shown as a dash. Section, group and caption come from the change and its
    // after side.
    for (const FieldChange& ch : c.changes)
        t.rows.push_back({ch.section,
                          QStringLiteral("%1 · %2").arg(ch.after.group, ch.after.caption),
                          ch.before.key.isEmpty() ? QStringLiteral("—") : valueOf(ch.before),
                          valueOf(ch.after)});
    if (t.rows.empty())
        doc.paragraph(QStringLiteral("Настройки найденной и оставленной конфигурации совпадают."));
    else
        doc.table(std::move(t));

    // Without a journal the subsection is left out altogether, since saying that no commands were
    // given would claim something unknown. That sentence is kept for a journal that holds no
    // command entries.
    if (!in.journal) return;
    DocTable commands;
    commands.header = {QStringLiteral("Время"), QStringLiteral("Команда (кнопка)"),
                       QStringLiteral("Что произошло")};
    commands.widths = {22, 38, 40};
    const bool days = spansDays(in);
    for (const JournalEntry& e : *in.journal) {
        if (e.kind != JournalKind::Command) continue;
        commands.rows.push_back({momentWords(e.time, days),
                                 QStringLiteral("«%1»").arg(commandCaptionOf(e.field)),
                                 orDash(noteOf(e))});
    }
    doc.subheading(QStringLiteral("Команды"));
    if (commands.rows.empty())
        doc.paragraph(QStringLiteral("Команд не давалось."));
    else
        doc.table(std::move(commands));
}

void appendTestMatrix(Document& doc, const SheetInput& in) {
    doc.heading(QStringLiteral("Функциональная проверка"));
    if (!in.test) {
        doc.paragraph(QStringLiteral("Запись проверки не дана."));
        return;
    }
    const bool days = spansDays(in);
    // The map orders the tables by module number whatever the order of the points, while the
    // points of one module keep the order of the record: modules 2, 1, 2 give a table for 1 with
    // one row, then one for 2 with two.
    std::map<int, DocTable> byModule;
    for (const PointRecord& p : in.test->points) {
        DocTable& t = byModule[p.point.module];
        // Indexing the map creates an empty table on first use, and the missing header is the sign
        // that it still has to be set up.
        if (t.header.isEmpty()) {
            t.header = {QStringLiteral("Точка"),       QStringLiteral("Ожидалось"),
                        QStringLiteral("Наблюдалось"), QStringLiteral("Задержка: изм. / задано"),
                        QStringLiteral("Результат"),   QStringLiteral("Комментарий")};
            t.widths = {24, 17, 17, 14, 12, 16};
        }
        // The last observation and the last verdict are looked up separately and either may be
        // absent, so a point that was seen but not judged still gets its row.
        const TestObservation* seen = p.lastObservation();
        const TestVerdict* v = p.lastVerdict();
        t.rows.push_back(
            {p.point.text, orDash(p.point.expected),
             seen ? QStringLiteral("%1, %2").arg(seen->seen, momentWords(seen->at, days))
                  : QStringLiteral("—"),
             orDash(delayWords(p, in.test->delayUnit)), resultWords(p),
             v ? v->comment : QString()});
    }
    if (byModule.empty()) doc.paragraph(QStringLiteral("В плане проверки нет ни одной точки."));
    for (auto& [module, table] : byModule) {
        doc.subheading(moduleName(module));
        doc.table(std::move(table));
    }
}

void appendDeficiencies(Document& doc, const SheetInput& in) {
    doc.heading(QStringLiteral("Недостатки и повторные проверки"));
    DocTable t;
    t.header = {QStringLiteral("Точка"), QStringLiteral("Время"), QStringLiteral("Проверка"),
                QStringLiteral("Результат"), QStringLiteral("Недостаток, комментарий")};
    t.widths = {28, 16, 12, 12, 32};
    const bool days = spansDays(in);
    if (in.test) {
        for (const PointRecord& p : in.test->points) {
            // The whole history counts, not the current state: a point that failed and then passed
            // on a retest is still listed, with a row for each of its verdicts, so the reader can
            // follow how the deficiency was closed.
            const bool everFailed =
                std::any_of(p.verdicts.begin(), p.verdicts.end(),
                            [](const TestVerdict& v) { return v.result == TestResult::Fail; });
            if (!everFailed) continue;
            const QString point =
                QStringLiteral("%1 · %2").arg(moduleName(p.point.module), p.point.text);
            for (const TestVerdict& v : p.verdicts) {
                // Only a failing verdict shows its deficiency, followed by the comment if there is
                // one: "x" and "y" give "x; y". Any other verdict, or a failure with no deficiency
                // text, shows the comment alone.
                const QString what =
                    v.result == TestResult::Fail && !v.deficiency.isEmpty()
                        ? v.deficiency +
                              (v.comment.isEmpty() ? QString() : QStringLiteral("; ") + v.comment)
                        : v.comment;
                t.rows.push_back({point, momentWords(v.at, days),
                                  v.retest == 0 ? QStringLiteral("первая")
                                                : QStringLiteral("повторная %1").arg(v.retest),
                                  stateWord(stateOf(v.result)), orDash(what)});
            }
        }
    }
    if (t.rows.empty())
        doc.paragraph(QStringLiteral("Недостатков не выявлено."));
    else
        doc.table(std::move(t));
}

void appendEndState(Document& doc, const SheetInput& in) {
    doc.heading(QStringLiteral("Состояние по окончании"));
    // Two different gaps end here, no test record at all or a record without a closing state, and
    // each has its own sentence. Past this check both may be dereferenced.
    if (!in.test || !in.test->left) {
        doc.paragraph(
            in.test ? QStringLiteral("Запись проверки не содержит состояния при закрытии окна "
                                     "(окно не было закрыто штатно).")
                    : QStringLiteral("Запись проверки не дана."));
        return;
    }
    const TestLeft& left = *in.test->left;
    const QString none = QStringLiteral("нет");
    DocTable t;
    // No header is set: the first column names each fact, and the plain-text form leaves out the
    // header row and its rule when the header is empty.
    t.widths = {35, 65};
    t.rows = {
        {QStringLiteral("Окно закрыто"), momentWords(left.at, spansDays(in))},
        {QStringLiteral("Выходы, включённые вручную и оставшиеся включёнными"),
         left.outputs.isEmpty() ? none : left.outputs.join(QStringLiteral("; "))},
        {QStringLiteral("Данные команды"),
         left.commands.isEmpty() ? none : left.commands.join(QStringLiteral("; "))},
    };
    doc.table(std::move(t));
}

}  // namespace zarvo::dat
