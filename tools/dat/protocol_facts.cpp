// SPDX-License-Identifier: GPL-3.0-or-later
#include "dat/protocol_facts.h"

#include <QCryptographicHash>

#include "dat/dat_file.h"

namespace zarvo::dat {

namespace {

// Works out the facts the protocol states: the dates covered, the tally of test points, the
// conclusion drawn from it, and a file's checksum. Dates from journal and test record widen one
// shared span, which the wording then prints. Point states are first counted, and the conclusion
// rests on those counts alone.
void widen(DateSpan& span, const QDateTime& at) {
    if (!at.isValid()) return;
    const QDate day = at.date();  // the day as the record wrote it, at its own offset
    if (!span.first.isValid() || day < span.first) span.first = day;
    if (!span.last.isValid() || day > span.last) span.last = day;
}

}  // namespace

DateSpan testDates(const std::vector<JournalEntry>* journal, const TestRecord* test) {
    DateSpan span;
    if (journal) {
        for (const JournalEntry& e : *journal) widen(span, e.time);
    }
    if (test) {
        widen(span, test->first);
        widen(span, test->last);
    }
    return span;
}

QString dateSpanWords(const DateSpan& span) {
    const QString format = QStringLiteral("dd.MM.yyyy");
    if (!span.valid()) return {};
    if (span.first == span.last) return span.first.toString(format);
    // Two different days are joined by an en dash; a single day is printed once, and an invalid
    // span gives an empty string.
    return span.first.toString(format) + QChar(0x2013) + span.last.toString(format);
}

void PointCounts::add(PointState state) {
    switch (state) {
        case PointState::Passed:
            ++passed;
            return;
        case PointState::Failed:
            ++failed;
            return;
        case PointState::Skipped:
            ++skipped;
            return;
        case PointState::NotChecked:
        // A point that was observed but has no verdict counts as not checked, which keeps the
        // conclusion unfinished.
        case PointState::Observed:
            ++notChecked;
            return;
    }
}

PointCounts countPoints(const TestRecord& test) {
    PointCounts c;
    for (const PointRecord& p : test.points) c.add(p.state());
    return c;
}

Conclusion conclusionOf(const PointCounts& counts) {
    // The order decides: one failure outweighs any number of open points, so 1 failed and 5
    // unchecked is not working. Skipped points do not block, so 3 passed and 2 skipped is working,
    // but with nothing passed, as when all are skipped, the check is unfinished.
    if (counts.failed > 0) return Conclusion::NotWorking;
    if (counts.notChecked > 0 || counts.passed == 0) return Conclusion::Unfinished;
    return Conclusion::Working;
}

QString conclusionWords(Conclusion c) {
    switch (c) {
        case Conclusion::Working:
            return QStringLiteral("работоспособна");
        case Conclusion::NotWorking:
            return QStringLiteral("не работоспособна");
        case Conclusion::Unfinished:
            break;
    }
    return QStringLiteral("проверка не завершена");
}

QString sha256Of(const QString& path) {
    const WholeRead read = readWholeFile(path);
    // An unreadable file gives an empty string, distinct from the 64 hexadecimal digits that even
    // an empty file yields.
    if (!read.ok) return {};
    return QString::fromLatin1(
        QCryptographicHash::hash(read.bytes, QCryptographicHash::Sha256).toHex());
}

}  // namespace zarvo::dat
