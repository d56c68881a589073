// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "dat/test_record.h"
#include "journal/journal_entry.h"

namespace zarvo::dat {

// The test's dates: the first and the last day that the journal and the test record hold.
struct DateSpan {
    QDate first;
    QDate last;
    bool valid() const { return first.isValid(); }
};
DateSpan testDates(const std::vector<JournalEntry>* journal, const TestRecord* test);
// "14.03.2025", or "14.03.2025–15.03.2025" over two days or more.
QString dateSpanWords(const DateSpan& span);

// The points of a test by their state.
struct PointCounts {
    int passed = 0;
    int failed = 0;
    int notChecked = 0;  // nor observed nor judged, or observed without a judgement
    int skipped = 0;     // marked «не проверялось», with a reason
    int total() const { return passed + failed + notChecked + skipped; }
    void add(PointState state);
};
PointCounts countPoints(const TestRecord& test);

enum class Conclusion { Working, NotWorking, Unfinished };
// A point judged «не годен» makes the system not working; otherwise a point left unjudged, or
// no point passed at all, leaves the test unfinished; only then is the system working.
Conclusion conclusionOf(const PointCounts& counts);
QString conclusionWords(Conclusion c);  // «работоспособна», ...

// The SHA-256 of a file's bytes in lower-case hex; empty when the file cannot be read.
// `path` as fileNameFromNative gives it.
QString sha256Of(const QString& path);

}  // namespace zarvo::dat
