// SPDX-License-Identifier: GPL-3.0-or-later
// "Журнал" open under a storm of entries, counted in the work done rather than in time: the
// entries come into the table in batches at most once a second, each batch is one paint of the
// rows in sight (no other row's texts are made) and no layout of the window, the table follows
// the newest entry, and the rows of the entries the store dropped leave from the front.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>

#include "support/fake_dialogs.h"
#include "support/paint_counters.h"
#include "ui/journal/journal_window.h"

namespace zarvo::test {
namespace {

const QDateTime START(QDate(2025, 3, 14), QTime(9, 0));
constexpr int ENTRIES_PER_POLL = 84;  // every status bit of ten modules
constexpr int POLL_MS = 500;

struct RowSignals {
    explicit RowSignals(const QAbstractItemModel& model) {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this] { ++inserted; });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [this] { ++removed; });
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { ++resets; });
    }
    int inserted = 0, removed = 0, resets = 0;
};

void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

class JournalBatchesTest : public ::testing::Test {
protected:
    static constexpr int CAPACITY = 1000;

    JournalBatchesTest() {
        window.setClock([this] { return nowMs; });
        window.table().setItemDelegate(delegate);
        window.resize(900, 400);
        addEntries(300);
        window.show();
        settle();
    }

    void addEntries(int count) {
        for (int i = 0; i < count; ++i, ++added) {
            journal.add(makeEntry(START.addMSecs(added), JournalKind::State, added % 10,
                                  QStringLiteral("Вход %1").arg(added % 8), QStringLiteral("выкл"),
                                  QStringLiteral("вкл")));
            window.entryAdded();
        }
    }
    // One poll of the storm and what it leaves to do.
    void poll() {
        nowMs += POLL_MS;
        addEntries(ENTRIES_PER_POLL);
        settle();
    }
    bool followsTheNewest() {
        const QScrollBar* bar = window.table().verticalScrollBar();
        const int rows = window.model().rowCount();
        const QWidget* viewport = window.table().viewport();
        return bar->value() == bar->maximum() && rows == static_cast<int>(journal.size()) &&
               window.table().rowAt(viewport->height() - 1) == rows - 1 &&
               window.model().entry(rows - 1) == journal.entry(journal.size() - 1);
    }

    qint64 nowMs = 100000;
    Journal journal{nullptr, CAPACITY};
    FakeDialogs dialogs;
    JournalWindow window{journal, dialogs};
    CountingDelegate* delegate = new CountingDelegate(&window);
    int added = 0;
};

TEST_F(JournalBatchesTest, EachBatchIsOnePaintOfTheRowsInSightAtMostOnceASecond) {
    ASSERT_TRUE(followsTheNewest());
    RowSignals rows(window.model());
    PaintAndLayoutCounter events;
    window.installEventFilter(&events);
    QWidget* viewport = window.table().viewport();
    PaintAndLayoutCounter paints;
    viewport->installEventFilter(&paints);
    const int inSight = viewport->height() / window.table().rowHeight(0) + 2;

    constexpr int POLLS = 30;  // 15 s; the store overflows from the ninth poll on
    int batches = 0;
    for (int i = 0; i < POLLS; ++i) {
        delegate->clear();
        const int before = rows.inserted;
        const int paintsBefore = paints.paints;
        poll();
        if (rows.inserted == before) {
            EXPECT_EQ(delegate->cells, 0) << "poll " << i << ": painted without a batch";
            continue;
        }
        ++batches;
        EXPECT_EQ(rows.inserted - before, 1) << "poll " << i << ": one insertion per batch";
        EXPECT_EQ(paints.paints - paintsBefore, 1) << "poll " << i;
        EXPECT_LE(static_cast<int>(delegate->rows.size()), inSight) << "poll " << i;
        EXPECT_LE(delegate->cells, inSight * JournalModel::COLUMN_COUNT) << "poll " << i;
        EXPECT_TRUE(followsTheNewest()) << "poll " << i;
    }
    EXPECT_GE(batches, POLLS * POLL_MS / JournalWindow::FLUSH_MS - 1);
    EXPECT_LE(batches, POLLS * POLL_MS / JournalWindow::FLUSH_MS) << "more than once a second";
    EXPECT_EQ(events.layouts, 0) << "the window laid out again";
    EXPECT_EQ(rows.resets, 0) << "the dropped entries' rows leave from the front";
    EXPECT_GE(rows.removed, 1);
    EXPECT_EQ(window.model().rowCount(), CAPACITY);
}

TEST_F(JournalBatchesTest, LastEntriesOfAStormThatStopsComeWithTheLateBatch) {
    poll();
    poll();
    poll();
    ASSERT_TRUE(window.isFlushPending()) << "the third poll's entries wait";
    EXPECT_LT(window.model().rowCount(), static_cast<int>(journal.size()));
    window.flush();  // the late batch's timer
    settle();
    EXPECT_TRUE(followsTheNewest());
    EXPECT_FALSE(window.isFlushPending());

    // Hidden, nothing waits; shown again, every entry is there and the newest in sight.
    window.hide();
    for (int i = 0; i < 3; ++i) poll();
    EXPECT_FALSE(window.isFlushPending());
    window.show();
    settle();
    EXPECT_TRUE(followsTheNewest());
}

TEST_F(JournalBatchesTest, RowsScrolledBackToStayPutWhileBatchesComeIn) {
    QTableView& table = window.table();
    poll();
    poll();
    table.verticalScrollBar()->setValue(10);
    settle();
    const QModelIndex top = table.indexAt(QPoint(1, 1));
    const JournalEntry shown = window.model().entry(top.row());
    poll();
    poll();
    EXPECT_EQ(window.model().entry(table.indexAt(QPoint(1, 1)).row()), shown)
        << "an operator reading back is not moved to the newest";
}

}  // namespace
}  // namespace zarvo::test
