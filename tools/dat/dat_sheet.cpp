// SPDX-License-Identifier: GPL-3.0-or-later
#include "dat/dat_sheet.h"

#include "dat/protocol_sections.h"
#include "image/field_captions.h"
#include "image/field_table.h"

namespace zarvo::dat {

namespace {

// The controller's identity as the journal last recorded it; empty where it has none.
struct JournalIdentity {
    QString firmware;
    QString modules;
};

// Walks the whole journal and lets later entries overwrite earlier ones, so the last recorded
// state wins: firmware 1.2 followed by 1.3 gives 1.3. Fields are matched by caption, so an entry
// worded otherwise is passed over and its value stays empty.
JournalIdentity identityOf(const std::vector<JournalEntry>& entries) {
    const QString versionCaption = wordsOf(fieldOf(FieldId::VER, COMMON_FIELD)).caption;
    JournalIdentity id;
    for (const JournalEntry& e : entries) {
        // An entry of another kind or module is skipped even when its caption matches.
        if (e.kind != JournalKind::State || e.module != COMMON_FIELD) continue;
        if (e.field == versionCaption) id.firmware = e.newValue;
        if (e.field == moduleCountCaption()) id.modules = e.newValue;
    }
    return id;
}

}  // namespace

QStringList journalMismatches(const SheetInput& in) {
    QStringList lines;
    if (!in.journal) return lines;
    const JournalIdentity id = identityOf(*in.journal);
    const Description left = describe(in.left);
    // The journal holds the count as text, so the file's count is compared as text too: 4 becomes
    // "4".
    const QString leftModules = QString::number(moduleCountOf(in.left.image));
    // An empty value means the journal recorded none, which is no mismatch. The journal's text is
    // escaped here because these lines also go to standard error, outside the Document that
    // escapes its own blocks.
    if (!id.firmware.isEmpty() && id.firmware != left.firmware)
        lines << QStringLiteral("журнал велся на контроллере с прошивкой %1, а в файле %2")
                     .arg(shownText(id.firmware), left.firmware);
    if (!id.modules.isEmpty() && id.modules != leftModules)
        lines << QStringLiteral("журнал велся на контроллере с %1 модулями, а в файле %2")
                     .arg(shownText(id.modules), leftModules);
    if (in.test && !in.test->firmware.isEmpty() && in.test->firmware != left.firmware)
        lines << QStringLiteral("проверка велась на контроллере с прошивкой %1, а в файле %2")
                     .arg(shownText(in.test->firmware), left.firmware);
    // A module count of zero or less is not compared.
    if (in.test && in.test->modules > 0 && QString::number(in.test->modules) != leftModules)
        lines << QStringLiteral("проверка велась на контроллере с %1 модулями, а в файле %2")
                     .arg(in.test->modules)
                     .arg(leftModules);
    return lines;
}

QStringList journalWarnings(const SheetInput& in) {
    return in.journalSkipped + journalMismatches(in);
}

QString sheetTitle(const SheetInput& in) {
    return QStringLiteral("Протокол № %1: %2").arg(orDash(in.number), orDash(in.site));
}

// Each call appends blocks, so the order of the calls is the order of the printed sections. The
// warnings come before the summary and get their full stop here, so their texts must end without
// one.
Document sheetDocument(const SheetInput& in) {
    Document doc;
    doc.title = sheetTitle(in);
    doc.footer = QStringLiteral("Протокол № %1").arg(orDash(in.number));
    appendTitleBlock(doc, in);
    for (const QString& line : journalWarnings(in))
        doc.paragraph(QStringLiteral("Внимание: %1.").arg(line));
    appendSummary(doc, in);
    appendSignatures(doc, in);
    appendSettingsLeft(doc, in);
    appendChanges(doc, in);
    appendTestMatrix(doc, in);
    appendDeficiencies(doc, in);
    appendEndState(doc, in);
    if (in.appendix) appendJournal(doc, in);
    return doc;
}

QString sheetText(const SheetInput& in) {
    return documentText(sheetDocument(in));
}

QString sheetHtml(const SheetInput& in) {
    return documentHtml(sheetDocument(in));
}

}  // namespace zarvo::dat
