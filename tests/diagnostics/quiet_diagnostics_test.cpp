// SPDX-License-Identifier: GPL-3.0-or-later
// What the diagnostics cost the window while the line runs steadily, counted in the events
// that do the work (layouts, paints, the model's row signals), not in time: the hidden monitor
// does nothing with its records until it is shown, and the status bar's counters repaint their
// own labels at most once a second and never make the window lay itself out again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QRegion>
#include <QScrollBar>
#include <map>
#include <vector>

#include "support/diagnostics_rig.h"

namespace zarvo {
namespace {

// Counts the layout requests and paints each watched object receives, and keeps the union of
// the regions it painted.
class EventCounter : public QObject {
public:
    void watch(QObject* object) { object->installEventFilter(this); }
    int layouts(const QObject* object) const { return count(object, QEvent::LayoutRequest); }
    int paints(const QObject* object) const { return count(object, QEvent::Paint); }
    QRegion painted(const QObject* object) const {
        const auto found = painted_.find(object);
        return found == painted_.end() ? QRegion() : found->second;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Paint)
            ++counts_[{watched, event->type()}];
        if (event->type() == QEvent::Paint)
            painted_[watched] += static_cast<QPaintEvent*>(event)->region();
        return false;
    }

private:
    int count(const QObject* object, QEvent::Type type) const {
        const auto found = counts_.find({object, type});
        return found == counts_.end() ? 0 : found->second;
    }
    std::map<std::pair<const QObject*, QEvent::Type>, int> counts_;
    std::map<const QObject*, QRegion> painted_;
};

// Every signal by which a model makes its views lay out rows.
struct ModelSignals {
    explicit ModelSignals(const QAbstractItemModel& model) {
        const auto counter = [this] { ++count; };
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, counter);
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, counter);
        QObject::connect(&model, &QAbstractItemModel::modelReset, counter);
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, counter);
        QObject::connect(&model, &QAbstractItemModel::dataChanged, counter);
    }
    int count = 0;
};

void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

ExchangeRecord numbered(int n) {
    ExchangeRecord record;
    record.msecsSinceEpoch = 1700000000000LL + 500LL * n;
    record.request = QByteArray::fromHex("01030000007445ED");
    record.verdict.kind = n % 4 == 0 ? VerdictKind::NoReply : VerdictKind::ReadAccepted;
    return record;
}

// The real window shown, with its diagnostics on an exchange over a fake line; the status bar
// and the monitor on a clock the test moves by one interval per step.
class QuietDiagnosticsTest : public ::testing::Test, protected test::DiagnosticsRig {
protected:
    QuietDiagnosticsTest() {
        bar.setClock([this] { return nowMs; });
        monitor.setClock([this] { return nowMs; });
        bound.window.show();
        rig.steps(3);  // the link up
        bar.refresh();
        settle();
        for (QObject* object : std::vector<QObject*>{&bound.window, &bar, &monitor,
                                                     &monitor.table(), monitor.table().viewport()})
            events.watch(object);
        for (QLabel* label : bar.findChildren<QLabel*>()) events.watch(label);
    }

    // One clock period, 500 ms, and the events it leaves.
    void poll() {
        nowMs += 500;
        rig.step();
        settle();
    }
    QLabel* label(const char* name) { return bar.findChild<QLabel*>(name); }

    qint64 nowMs = 100000;
    EventCounter events;
};

TEST_F(QuietDiagnosticsTest, HiddenMonitorOnlyKeepsTheRecordsAndShowsTheNewestWhenOpened) {
    ModelSignals model(monitor.model());
    for (int i = 0; i < 10; ++i) poll();
    for (int n = 0; n < TrafficModel::CAPACITY + 50; ++n) monitor.add(numbered(n));
    settle();
    EXPECT_EQ(model.count, 0) << "no row made while hidden";
    EXPECT_EQ(monitor.model().rowCount(), 0);
    EXPECT_EQ(monitor.pendingCount(), TrafficModel::CAPACITY) << "the ring keeps the last ones";
    for (const QObject* object :
         std::vector<const QObject*>{&monitor, &monitor.table(), monitor.table().viewport()}) {
        EXPECT_EQ(events.layouts(object), 0) << object->objectName().toStdString();
        EXPECT_EQ(events.paints(object), 0) << object->objectName().toStdString();
    }

    diagnostics.showMonitor();
    settle();
    const TrafficModel& rows = monitor.model();
    ASSERT_EQ(rows.rowCount(), TrafficModel::CAPACITY);
    EXPECT_EQ(rows.record(0).msecsSinceEpoch, numbered(50).msecsSinceEpoch);
    EXPECT_EQ(rows.record(rows.rowCount() - 1).msecsSinceEpoch,
              numbered(TrafficModel::CAPACITY + 49).msecsSinceEpoch);
    const QScrollBar* bar = monitor.table().verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum()) << "opens at the newest rows";
    QWidget* viewport = monitor.table().viewport();
    EXPECT_EQ(monitor.table().rowAt(viewport->height() - 1), rows.rowCount() - 1);

    // Closed again: the records wait; opened: they are the last rows.
    monitor.hide();
    settle();
    const int signalsBefore = model.count;
    const int paintsBefore = events.paints(viewport);
    for (int i = 0; i < 4; ++i) poll();
    EXPECT_EQ(model.count, signalsBefore);
    EXPECT_EQ(events.paints(viewport), paintsBefore);
    EXPECT_EQ(monitor.pendingCount(), 4);
    diagnostics.showMonitor();
    settle();
    EXPECT_EQ(monitor.pendingCount(), 0);
    EXPECT_EQ(rows.record(rows.rowCount() - 1).request, rig.view.records.back().request);
    EXPECT_EQ(rows.record(rows.rowCount() - 1).msecsSinceEpoch,
              rig.view.records.back().msecsSinceEpoch);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(QuietDiagnosticsTest, OpenMonitorTakesRowsAtMostOnceASecondInTheTurnOfAnExchange) {
    diagnostics.showMonitor();
    settle();
    const int before = monitor.model().rowCount();
    ModelSignals model(monitor.model());
    constexpr int POLLS = 20;  // 10 s
    for (int i = 0; i < POLLS; ++i) poll();
    EXPECT_GE(model.count, 1);
    EXPECT_LE(model.count, POLLS * 500 / TrafficMonitor::FLUSH_MS) << "more than once a second";
    EXPECT_EQ(monitor.model().rowCount(), before + POLLS) << "each batch in its exchange's turn";
    EXPECT_EQ(monitor.pendingCount(), 0);
    poll();
    EXPECT_EQ(monitor.pendingCount(), 1) << "within a second of the last batch";
    nowMs += 500;
    rig.step();
    EXPECT_EQ(monitor.pendingCount(), 0) << "the next exchange after it brings both";
}

TEST_F(QuietDiagnosticsTest, HealthyLinesTallyRepaintsItsOwnLabelsEveryFiveSeconds) {
    QLabel* requests = label("COUNT_REQUESTS");
    QLabel* damaged = label("COUNT_DAMAGED");
    QLabel* line = label("LINE_SETTINGS");
    const int startPaints = events.paints(requests);
    constexpr int POLLS = 20;  // 10 s
    for (int i = 0; i < POLLS; ++i) poll();
    EXPECT_EQ(events.layouts(&bound.window), 0) << "the window laid out again";
    EXPECT_EQ(events.layouts(&bar), 0) << "the status bar laid out again";
    const int refreshes = events.paints(requests) - startPaints;
    EXPECT_GE(refreshes, 1);
    EXPECT_LE(refreshes, POLLS * 500 / LinkStatusBar::TALLY_REFRESH_MS)
        << "more than once in five seconds";
    const QRect caption(0, 0,
                        requests->fontMetrics().horizontalAdvance(QStringLiteral("Запросов:")),
                        requests->height());
    EXPECT_FALSE(events.painted(requests).intersects(caption)) << "the caption repainted";
    EXPECT_LT(events.painted(requests).boundingRect().width(), requests->width() / 3)
        << "more than the digits that changed";
    EXPECT_EQ(events.paints(damaged), 0) << "a counter that did not change is not repainted";
    EXPECT_EQ(events.paints(line), 0) << "nor are the unchanged line settings";
    EXPECT_FALSE(bar.isRefreshPending()) << "a steady exchange needs no timer of its own";

    // The last count of an exchange that stops waits for the late refresh.
    const QString shown = requests->text();
    poll();
    EXPECT_EQ(requests->text(), shown) << "within five seconds of the last refresh";
    EXPECT_TRUE(bar.isRefreshPending());
    bar.refresh();  // the late refresh's timer
    settle();
    EXPECT_EQ(requests->text(), QStringLiteral("Запросов: %1").arg(bar.counts().requests));
    const int shownPaints = events.paints(requests);
    nowMs += 5000;
    bar.refresh();
    settle();
    EXPECT_EQ(events.paints(requests), shownPaints) << "nothing changed, nothing repainted";
    EXPECT_EQ(events.layouts(&bound.window) + events.layouts(&bar), 0);
}

TEST_F(QuietDiagnosticsTest, FailuresAndNewCountsShowWithinASecondWithTheTally) {
    QLabel* requests = label("COUNT_REQUESTS");
    QLabel* noReply = label("COUNT_NO_REPLY");
    const auto shows = [&](QLabel* shown, const char* caption, int count) {
        return shown->text() == QString::fromUtf8(caption) + QStringLiteral(": %1").arg(count);
    };
    poll();
    poll();  // a second since the last refresh, and the tally waits
    ASSERT_FALSE(shows(requests, "Запросов", bar.counts().requests));

    // A step evaluates the reply to the request before it: the first failure comes a step
    // after the line goes quiet.
    rig.controller.connected = false;
    for (int i = 0; i < 3 && bar.counts().noReply == 0; ++i) poll();
    ASSERT_EQ(bar.counts().noReply, 1);
    EXPECT_TRUE(shows(noReply, "Нет ответа", 1)) << "in the turn of the failed exchange";
    EXPECT_TRUE(shows(requests, "Запросов", bar.counts().requests)) << "the tally beside it";
    EXPECT_FALSE(bar.isRefreshPending());

    // A line that fails at every poll shows its failures once a second, no more often.
    const int startPaints = events.paints(noReply);
    constexpr int POLLS = 20;  // 10 s
    for (int i = 0; i < POLLS; ++i) poll();
    const int refreshes = events.paints(noReply) - startPaints;
    EXPECT_LE(refreshes, POLLS * 500 / LinkStatusBar::EVENT_REFRESH_MS)
        << "more than once a second";
    EXPECT_GE(refreshes, POLLS * 500 / LinkStatusBar::EVENT_REFRESH_MS - 1) << "a failure waited";

    // Counts started again by another port show at once, a second after the last refresh.
    nowMs += 1000;
    session.choosePort(QStringLiteral("/dev/ttyUSB1"));
    EXPECT_TRUE(shows(requests, "Запросов", 0));
    EXPECT_TRUE(shows(noReply, "Нет ответа", 0));

    // A confirmed write is news too.
    rig.controller.connected = true;
    rig.steps(3);
    nowMs += 1000;
    rig.view.edit(lowByteOf(20), 15);
    const int confirmed = bar.counts().confirmed;
    for (int i = 0; i < 4 && bar.counts().confirmed == confirmed; ++i) poll();
    ASSERT_EQ(bar.counts().confirmed, confirmed + 1);
    EXPECT_TRUE(shows(label("COUNT_CONFIRMED"), "Записано", confirmed + 1));
}

TEST_F(QuietDiagnosticsTest, CounterFieldsHoldSevenDigitsAndWidenForMore) {
    for (QLabel* label : bar.findChildren<QLabel*>()) {
        if (!label->objectName().startsWith(QLatin1String("COUNT_"))) continue;
        const QString caption = label->text().section(QLatin1Char(':'), 0, 0);
        for (const char* count : {"8888888", "9999999", "0000000", "4444444"}) {
            EXPECT_GE(label->width(),
                      label->fontMetrics().horizontalAdvance(caption + ": " + count))
                << caption.toStdString() << " " << count;
        }
        EXPECT_EQ(label->minimumSize(), label->maximumSize()) << "a fixed size";
    }
    EXPECT_LE(bar.minimumSizeHint().width(), MainWindow::NORMAL_WIDTH);

    // Eight digits: the field widens within the counters' strip; the window is not laid out.
    QLabel* requests = label("COUNT_REQUESTS");
    const int narrow = requests->width();
    while (bar.counts().requests < 10000000) bar.count(VerdictKind::ReadAccepted);
    nowMs += 1000;
    bar.refresh();
    settle();
    EXPECT_EQ(requests->text(), QStringLiteral("Запросов: 10000000"));
    EXPECT_GT(requests->width(), narrow);
    EXPECT_GE(requests->width(), requests->fontMetrics().horizontalAdvance(requests->text()));
    EXPECT_EQ(events.layouts(&bound.window), 0);
}

}  // namespace
}  // namespace zarvo
