// SPDX-License-Identifier: GPL-3.0-or-later
// The monitor's table paints only what rows coming in change: what is on the screen after each
// batch must be what a paint of the whole table gives, while it fills, once its ring is full,
// scrolled up, filtered, opened after rows came in while it was closed, and with a row selected.
// Counted, not timed: each batch that follows the newest is one paint of the viewport, of the
// new rows' area only, and no layout of the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <functional>
#include <ostream>

#include "support/case_name.h"
#include "support/paint_counters.h"
#include "support/shown_monitor.h"
#include "ui/monitor/traffic_monitor.h"

namespace zarvo {
namespace {

using test::settle;

// Every fifth exchange unanswered, every seventh refused, so that coloured rows move too.
ExchangeRecord recordNumber(int n) {
    ExchangeRecord record;
    record.msecsSinceEpoch = 1700000000000LL + 500LL * n;
    record.request = QByteArray::fromHex("01030000007445ED");
    if (n % 5 == 0) {
        record.verdict.kind = VerdictKind::NoReply;
    } else if (n % 7 == 0) {
        record.reply = QByteArray::fromHex("018302C0F1");
        record.verdict.kind = VerdictKind::Exception;
        record.verdict.code = 2;
    } else {
        record.reply = QByteArray::fromHex("0103040001000" + QByteArray::number(n % 10) + "FFFF");
        record.verdict.kind = VerdictKind::ReadAccepted;
        record.verdict.lastReg = 1;
    }
    return record;
}

struct Scene {
    const char* name;
    int rowsBefore;                                // put in before the first look
    std::function<void(TrafficMonitor&)> prepare;  // then this
};

void PrintTo(const Scene& scene, std::ostream* out) {
    *out << scene.name;
}

int differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height() + b.width() * b.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

// The monitor shown, and rows put in as batches.
class ShownTable : protected test::ShownMonitor {
protected:
    ShownTable() : ShownMonitor(QSize(900, 400), recordNumber) {}

    // The viewport as the window's backing store holds it, and as a paint of all of it gives.
    QImage onScreen() {
        QWidget* viewport = monitor.table().viewport();
        const QPoint at = viewport->mapTo(&monitor, QPoint(0, 0));
        return monitor.screen()
            ->grabWindow(monitor.winId(), at.x(), at.y(), viewport->width(), viewport->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    QImage paintedWhole() {
        return monitor.table().viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

class TrafficTableTest : public ::testing::TestWithParam<Scene>, protected ShownTable {};

TEST_P(TrafficTableTest, ScreenShowsTheRowsAfterEveryBatch) {
    putIn(GetParam().rowsBefore);
    GetParam().prepare(monitor);
    settle();
    ASSERT_EQ(differingPixels(onScreen(), paintedWhole()), 0) << "before the batches";
    for (int batch = 1; batch <= 30; ++batch) {
        putIn(batch % 10 == 0 ? 3 : 1);
        ASSERT_EQ(differingPixels(onScreen(), paintedWhole()), 0) << "after batch " << batch;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Monitor, TrafficTableTest,
    ::testing::Values(
        Scene{"filling, following the newest", 0, [](TrafficMonitor&) {}},
        Scene{"ring full, following the newest", TrafficModel::CAPACITY, [](TrafficMonitor&) {}},
        Scene{"ring full, scrolled up", TrafficModel::CAPACITY,
              [](TrafficMonitor& m) { m.table().verticalScrollBar()->setValue(100); }},
        Scene{"ring full, only errors", TrafficModel::CAPACITY,
              [](TrafficMonitor& m) { m.setOnlyErrors(true); }},
        Scene{"rows came in while closed", 0,
              [](TrafficMonitor& m) {
                  m.hide();
                  for (int i = 0; i < 40; ++i) {
                      m.add(recordNumber(1000 + i));
                      m.flush();
                  }
                  m.show();
                  settle();
                  m.resize(1030, 500);
              }},
        Scene{"a row selected", TrafficModel::CAPACITY - 3,
              [](TrafficMonitor& m) { m.table().selectRow(m.table().shownRowCount() - 2); }}),
    test::CaseName());

struct Filling {
    const char* name;
    int rowsBefore;
};

void PrintTo(const Filling& filling, std::ostream* out) {
    *out << filling.name;
}

class TrafficBatchesTest : public ::testing::TestWithParam<Filling>, protected ShownTable {};

TEST_P(TrafficBatchesTest, EachBatchPaintsOnlyItsNewRowsOnceWithoutALayout) {
    putIn(GetParam().rowsBefore);
    test::PaintAndLayoutCounter window;
    monitor.installEventFilter(&window);
    test::PaintAndLayoutCounter viewport;
    TrafficView& table = monitor.table();
    table.viewport()->installEventFilter(&viewport);
    const QScrollBar& bar = *table.verticalScrollBar();
    for (int batch = 1; batch <= 12; ++batch) {
        const int newRows = batch % 4 == 0 ? 3 : 1;
        const int paintsBefore = viewport.paints;
        viewport.painted = QRegion();
        putIn(newRows);
        EXPECT_EQ(viewport.paints - paintsBefore, 1) << "batch " << batch;
        // The new rows are the last ones, at the viewport's bottom: only they were painted.
        EXPECT_EQ(bar.value(), bar.maximum()) << "batch " << batch << ": not following";
        const int firstNew = table.shownRowCount() - newRows;
        const int top = firstNew * table.rowHeight() - bar.value();
        const QRect newRowsArea(0, top, table.viewport()->width(), newRows * table.rowHeight());
        EXPECT_TRUE(newRowsArea.contains(viewport.painted.boundingRect()))
            << "batch " << batch << ": painted " << viewport.painted.boundingRect().top() << ".."
            << viewport.painted.boundingRect().bottom() << ", new rows from " << top;
        EXPECT_TRUE(viewport.painted.contains(QPoint(0, table.viewport()->height() - 1)))
            << "batch " << batch << ": the last row not painted";
    }
    EXPECT_EQ(window.layouts, 0) << "the monitor laid itself out again";
}

INSTANTIATE_TEST_SUITE_P(Monitor, TrafficBatchesTest,
                         ::testing::Values(Filling{"filling", 40},
                                           Filling{"ring full", TrafficModel::CAPACITY}),
                         test::CaseName());

}  // namespace
}  // namespace zarvo
