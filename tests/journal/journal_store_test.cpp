// SPDX-License-Identifier: GPL-3.0-or-later
// The journal's store: entries come back as they were added, the last ones within its
// capacity, and the texts they share are held once, for as long as an entry holds them; and
// the time of an entry in words, as the file and the window show it.
#include <gtest/gtest.h>

#include <QSet>

#include "journal/journal.h"

namespace zarvo::test {
namespace {

const QDateTime START(QDate(2025, 3, 14), QTime(9, 0));

// Entries whose field repeats every 5, whose values are numbered (`distinct` of them in turn)
// and whose kind and module go round.
JournalEntry numbered(int i, int distinct) {
    return makeEntry(START.addMSecs(i * 7), static_cast<JournalKind>(i % JOURNAL_KIND_COUNT),
                     i % 12 - 2, QStringLiteral("Поле %1").arg(i % 5),
                     QStringLiteral("было %1").arg(i % distinct),
                     QStringLiteral("стало %1").arg(i % distinct), QStringLiteral("заметка"));
}

TEST(JournalStore, KeepsTheLastEntriesWithinItsCapacityAsTheyWereAdded) {
    constexpr int CAPACITY = 50;
    Journal journal(nullptr, CAPACITY);
    JournalEntry timeless;  // no time, no module, no texts
    timeless.kind = JournalKind::Link;
    journal.add(timeless);
    EXPECT_EQ(journal.entry(0), timeless);
    EXPECT_FALSE(journal.entry(0).time.isValid());
    for (int i = 0; i < 3 * CAPACITY; ++i) {
        journal.add(numbered(i, 1000));
        ASSERT_LE(journal.size(), static_cast<std::size_t>(CAPACITY));
    }
    EXPECT_EQ(journal.addedCount(), 3 * CAPACITY + 1);
    const std::vector<JournalEntry> kept = journal.entries();
    ASSERT_EQ(kept.size(), static_cast<std::size_t>(CAPACITY));
    for (int i = 0; i < CAPACITY; ++i) {
        const JournalEntry expected = numbered(2 * CAPACITY + i, 1000);
        EXPECT_EQ(kept[i], expected) << i;
        EXPECT_EQ(entryTimeText(kept[i].time), entryTimeText(expected.time)) << "local time";
    }
}

// The different texts of the entries kept: fields, values and sentences.
std::size_t textsOf(const Journal& journal) {
    QSet<QString> texts;
    for (const JournalEntry& e : journal.entries())
        texts << e.field << e.oldValue << e.newValue << e.text;
    return static_cast<std::size_t>(texts.size());
}

TEST(JournalStore, HoldsEachTextOnceAndOnlyWhileAnEntryKeptHoldsIt) {
    constexpr int CAPACITY = 40;
    Journal journal(nullptr, CAPACITY);
    // Four values in turn: the same few texts again and again.
    for (int i = 0; i < 1000; ++i) journal.add(numbered(i, 4));
    EXPECT_EQ(journal.textCount(), textsOf(journal));
    EXPECT_LE(journal.textCount(), 5u + 4 + 4 + CAPACITY) << "a field or a value held once";
    // Every value new: the texts of the entries that left go with them.
    for (int i = 0; i < 1000; ++i) journal.add(numbered(i, 1000));
    EXPECT_EQ(journal.textCount(), textsOf(journal));
    EXPECT_EQ(journal.entry(CAPACITY - 1), numbered(999, 1000));
}

TEST(JournalTimeText, IsTheTimeToTheMillisecondInTheJournalsFormat) {
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
    for (const QDateTime& time : {START, QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999)),
                                  QDateTime(QDate(2025, 1, 2), QTime(0, 0, 0, 5)),
                                  QDateTime(QDate(2031, 10, 9), QTime(8, 7, 6, 40)),
                                  QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53, 589), Qt::UTC),
                                  QDateTime(QDate(999, 1, 1), QTime(1, 2, 3))}) {
        EXPECT_EQ(entryTimeText(time), time.toString(format))
            << time.toString(format).toStdString();
    }
    EXPECT_EQ(entryTimeText(QDateTime()), QString());
    EXPECT_EQ(entryTimeText(START.addMSecs(589)), QStringLiteral("2025-03-14 09:00:00.589"));
}

}  // namespace
}  // namespace zarvo::test
