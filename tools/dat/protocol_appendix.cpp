// SPDX-License-Identifier: GPL-3.0-or-later
// The journal as the protocol's appendix, between the times asked for.
#include <QFileInfo>

#include "dat/protocol_sections.h"

namespace zarvo::dat {

// Adds the journal to the protocol as a closing section on a new page, or nothing at all when no
// journal was given. The optional time bounds shape both the sentence naming the interval and the
// filter on the entries, and if no entry passes, a sentence takes the table's place.
void appendJournal(Document& doc, const SheetInput& in) {
    if (!in.journal) return;
    doc.pageBreak();
    doc.heading(QStringLiteral("Приложение. Журнал %1").arg(QFileInfo(in.journalPath).fileName()));
    const QString format = QStringLiteral("dd.MM.yyyy HH:mm:ss");
    if (in.from.isValid() || in.to.isValid())
        doc.paragraph(
            QStringLiteral("Записи с %1 по %2.")
                .arg(in.from.isValid() ? in.from.toString(format) : QStringLiteral("начала"),
                     in.to.isValid() ? in.to.toString(format) : QStringLiteral("конец")));
    DocTable t;
    t.header = {QStringLiteral("Время"), QStringLiteral("Вид"), QStringLiteral("Запись")};
    t.widths = {22, 12, 66};
    const bool days = spansDays(in);
    for (const JournalEntry& e : *in.journal) {
        // Both bounds are inclusive, and an invalid one leaves that side open: an entry stamped
        // exactly at either bound is kept.
        if (in.from.isValid() && e.time < in.from) continue;
        if (in.to.isValid() && e.time > in.to) continue;
        t.rows.push_back({momentWords(e.time, days) + e.time.toString(QStringLiteral(".zzz")),
                          kindWord(e.kind), e.text});
    }
    if (t.rows.empty())
        doc.paragraph(QStringLiteral("В этом промежутке записей нет."));
    else
        doc.table(std::move(t));
}

}  // namespace zarvo::dat
