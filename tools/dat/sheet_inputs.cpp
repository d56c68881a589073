// SPDX-License-Identifier: GPL-3.0-or-later
#include "dat/sheet_inputs.h"

#include "dat/protocol_facts.h"
#include "journal/journal_csv.h"

namespace zarvo::dat {

namespace {

// Turns the command line's paths and dates into one SheetInput for the protocol. The two
// configurations are required and read first; the journal and the test record are read only when
// their paths are given, and each file read adds its entry with a hash to the sources. The
// appendix span comes last, because a time without a date needs a day from the journal or the test
// record. The first failure ends the reading with an error text and an empty input.
QString readError(const QString& path, const QString& reason) {
    return QStringLiteral("%1: %2").arg(shownFileName(path), reason);
}

// The whole text must match a format, so "14.03.2025" and "2025-03-14" pass, while a date with a
// time after it gives an invalid date.
QDate dateOf(const QString& text) {
    for (const char* format : {"dd.MM.yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(text, QLatin1String(format));
        if (d.isValid()) return d;
    }
    return {};
}

}  // namespace

// Formats with a date are tried first, and `day` matters only when none fits. "10:15" with an
// invalid day therefore gives an invalid moment.
QDateTime momentOf(const QString& text, const QDate& day) {
    for (const char* format : {"dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy HH:mm", "yyyy-MM-ddTHH:mm:ss",
                               "yyyy-MM-ddTHH:mm", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm"}) {
        const QDateTime at = QDateTime::fromString(text, QLatin1String(format));
        if (at.isValid()) return at;
    }
    for (const char* format : {"HH:mm:ss", "HH:mm"}) {
        const QTime t = QTime::fromString(text, QLatin1String(format));
        if (t.isValid() && day.isValid()) return QDateTime(day, t);
    }
    return {};
}

SheetRead readSheetInputs(const SheetArgs& args) {
    SheetRead r;
    SheetInput& in = r.input;
    // Pointers into `in` let one loop fill both configurations. The earlier one is read first, so
    // its error is the one reported when both fail.
    const std::pair<DatFile*, const QString*> dats[] = {{&in.found, &args.found},
                                                        {&in.left, &args.left}};
    for (const auto& [file, path] : dats) {
        const DatRead read = readDatFile(*path);
        if (!read.ok) return {{}, readError(*path, read.error)};
        *file = read.file;
    }
    // The order of these additions is the order of the rows in the protocol's table of source
    // files.
    in.sources.push_back(
        {QStringLiteral("конфигурация до наладки"), args.found, sha256Of(args.found)});
    in.sources.push_back(
        {QStringLiteral("конфигурация после наладки"), args.left, sha256Of(args.left)});
    if (!args.journal.isEmpty()) {
        const WholeRead file = readWholeFile(args.journal);
        if (!file.ok) return {{}, readError(args.journal, file.error)};
        const JournalRead read = parseJournal(QString::fromUtf8(file.bytes));
        if (!read.error.isEmpty()) return {{}, readError(args.journal, read.error)};
        in.journal = read.entries;
        // Warnings do not stop the reading; they are kept beside the entries that were parsed.
        in.journalSkipped = read.warnings;
        in.journalPath = args.journal;
        in.sources.push_back({QStringLiteral("журнал"), args.journal, sha256Of(args.journal)});
    }
    if (!args.test.isEmpty()) {
        const WholeRead file = readWholeFile(args.test);
        if (!file.ok) return {{}, readError(args.test, file.error)};
        TestRecordRead read = parseTestRecord(file.bytes);
        if (!read.error.isEmpty()) return {{}, readError(args.test, read.error)};
        in.test = std::move(read.record);
        in.testPath = args.test;
        in.sources.push_back({QStringLiteral("запись проверки"), args.test, sha256Of(args.test)});
    }
    if (!args.issued.isEmpty()) {
        in.issued = dateOf(args.issued);
        if (!in.issued.isValid())
            return {
                {},
                QStringLiteral("дата выдачи «%1»: нужна ДД.ММ.ГГГГ").arg(shownText(args.issued))};
    }
    in.appendix = args.appendix;
    // The journal's first entry wins over the test record, and an empty journal falls through to
    // the record. With neither, the day is invalid and a time alone is refused below.
    const QDate firstDay = in.journal && !in.journal->empty() ? in.journal->front().time.date()
                           : in.test                          ? in.test->first.date()
                                                              : QDate();
    // Both ends are parsed alike, but only the upper one is then widened: "10:15" stays
    // 10:15:00.000 in --from and becomes 10:15:59.999 in --to.
    const std::pair<QDateTime*, const QString*> moments[] = {{&in.from, &args.from},
                                                             {&in.to, &args.to}};
    for (const auto& [moment, text] : moments) {
        if (text->isEmpty()) continue;
        *moment = momentOf(*text, firstDay);
        if (!moment->isValid())
            return {{},
                    QStringLiteral("время «%1»: нужно ДД.ММ.ГГГГ ЧЧ:ММ[:СС] или ЧЧ:ММ[:СС]")
                        .arg(shownText(*text))};
    }
    // A time alone in --to means the end of that minute or second, as a reader takes it.
    if (!args.to.isEmpty() && in.to.isValid())
        in.to = in.to.addMSecs(args.to.count(':') == 2 ? 999 : 59999);
    return r;
}

}  // namespace zarvo::dat
