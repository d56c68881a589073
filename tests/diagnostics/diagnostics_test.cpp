// SPDX-License-Identifier: GPL-3.0-or-later
// The status bar's counters and line settings, and the traffic monitor's table, filter, pause,
// copy and save, over the real window and exchange on a fake line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include "link/exchange_line.h"
#include "support/diagnostics_rig.h"

namespace zarvo {
namespace {

// A record with a fixed eight-byte request and an empty reply. fromHex skips the space; tests that
// need a reply or a verdict code set it afterwards.
ExchangeRecord recordOf(VerdictKind kind, qint64 ms = 0) {
    ExchangeRecord record;
    record.msecsSinceEpoch = ms;
    record.request = QByteArray::fromHex("010300000074 45ED");
    record.verdict.kind = kind;
    return record;
}

// The window for its status bar and link settings; nothing is written unless a test changes
// a setting.
class DiagnosticsTest : public ::testing::Test, protected test::DiagnosticsRig {};

TEST_F(DiagnosticsTest, CountersFollowEveryEvaluationByGroup) {
    // A step evaluates the reply to the request before it, then sends the next.
    rig.steps(4);
    rig.controller.connected = false;
    rig.steps(2);  // the fourth reply accepted; the fifth request unanswered
    rig.controller.connected = true;
    rig.steps(2);  // the sixth unanswered; the seventh answered and accepted
    // A reference to the live counts, so the expectations after later steps see the new values
    // without asking again.
    const ExchangeCounts& counts = bar.counts();
    // A request counts once its outcome is evaluated, not when it is sent: the eight steps so far
    // sent eight and evaluated seven. Replies 1 to 4 and 7 were accepted, which makes 5; requests
    // 5 and 6 had no reply, which makes 2.
    EXPECT_EQ(counts.requests, 7);
    EXPECT_EQ(counts.accepted, 5);
    EXPECT_EQ(counts.noReply, 2);
    EXPECT_EQ(counts.damaged + counts.exceptions + counts.confirmed, 0);
    bar.refresh();  // the counts are shown at most once a second; these came within one
    EXPECT_EQ(bar.findChild<QLabel*>("COUNT_NO_REPLY")->text(), QString::fromUtf8("Нет ответа: 2"));
    EXPECT_EQ(bar.findChild<QLabel*>("COUNT_REQUESTS")->text(), QString::fromUtf8("Запросов: 7"));

    // The read already under way when the edit is made is evaluated first, so accepted goes from 5
    // to 6; the write goes out after it and is confirmed on the second step.
    rig.view.edit(lowByteOf(20), 15);
    rig.steps(2);  // a read passed over (still a good reply), then the write confirmed
    EXPECT_EQ(counts.accepted, 6);
    EXPECT_EQ(counts.confirmed, 1);
    rig.controller.model.refuseWrites({21});
    rig.view.edit(lowByteOf(21), 1);
    // The refused write is sent again: step one evaluates the read and sends the write, step two
    // takes the first refusal and repeats it, step three takes the second.
    rig.steps(3);  // a read passed over, then two refusals of the write
    EXPECT_EQ(counts.exceptions, 2);
    rig.port.feed({0x01, 0x03});
    rig.steps(2);  // a stray pair of bytes still waiting at the next request: dropped
    EXPECT_EQ(counts.damaged, 0);
    rig.port.feed({0x01, 0x03});
    // Here the bytes are delivered while an answer is waiting to be evaluated, so they spoil that
    // answer and it counts as damaged. The pair fed earlier was still unread when the next request
    // went out and did no harm.
    rig.exchange.COMPORTRxChar(2);  // a stray pair of bytes after the answer
    rig.steps(1);
    EXPECT_EQ(counts.damaged, 1);
}

TEST_F(DiagnosticsTest, CountersStartAgainWhenThePortOrTheSpeedChanges) {
    rig.steps(3);
    // Three steps give two counted requests; the third is still waiting for its evaluation.
    ASSERT_EQ(bar.counts().requests, 2);
    session.choosePort(QStringLiteral("/dev/ttyUSB1"));
    EXPECT_EQ(bar.counts().requests, 0) << "port changed";
    EXPECT_EQ(bar.lineText(), QString::fromUtf8("ttyUSB1 · 9600 8N1 · адрес 1"));

    rig.steps(2);
    // Makes sure there is something to reset, or the zero after the speed change would prove
    // nothing.
    ASSERT_GT(bar.counts().requests, 0);
    // The argument is a position in the list of speeds, not a rate: 4 selects 19200 here.
    session.chooseSpeed(4);
    EXPECT_EQ(bar.counts().requests, 0) << "speed changed";
    EXPECT_EQ(bar.lineText(), QString::fromUtf8("ttyUSB1 · 19200 8N1 · адрес 1"));

    rig.steps(2);
    const int before = bar.counts().requests;
    bound.window.CTRL->SENDADR->setText(QStringLiteral("17"));
    EXPECT_EQ(bar.counts().requests, before) << "the address is not the line";
    EXPECT_EQ(bar.lineText(), QString::fromUtf8("ttyUSB1 · 19200 8N1 · адрес 17"));
}

TEST_F(DiagnosticsTest, StatusBarStandsUnderTheStripAndCoversNothing) {
    bound.window.show();
    bound.window.showNormal();
    bound.window.resize(MainWindow::NORMAL_WIDTH, MainWindow::NORMAL_HEIGHT);
    // Lets the pending show, resize and layout events run, so the positions read below are the
    // final ones.
    QApplication::processEvents();
    EXPECT_TRUE(bar.isVisible());
    // Both rectangles are mapped into the window's coordinates, since each widget's own geometry
    // is relative to its parent.
    const QRect barArea(bar.mapTo(&bound.window, QPoint(0, 0)), bar.size());
    const QRect client(bound.window.scrollArea()->mapTo(&bound.window, QPoint(0, 0)),
                       bound.window.clientSize());
    EXPECT_FALSE(barArea.intersects(client));
    // QRect::bottom() is top + height - 1: a client area from 0 with height 100 has bottom 99.
    // Equality would still mean a shared row of pixels, which the intersects() check above rules
    // out.
    EXPECT_GE(barArea.top(), client.bottom());
}

TEST_F(DiagnosticsTest, MonitorGetsRowsInBatchesWithTheExchangesOwnFrames) {
    rig.steps(3);
    EXPECT_EQ(monitor.model().rowCount(), 0) << "nothing before the batch";
    // Two rows for three steps: the third request has not been evaluated yet.
    EXPECT_EQ(monitor.pendingCount(), 2);
    monitor.flush();
    ASSERT_EQ(monitor.model().rowCount(), 2);
    const ExchangeRecord& row = monitor.model().record(1);
    EXPECT_EQ(row.request, rig.view.records.back().request);
    EXPECT_EQ(row.reply, rig.view.records.back().reply);
    const QModelIndex verdict = monitor.model().index(1, TrafficModel::VerdictColumn);
    EXPECT_EQ(verdict.data().toString(), QString::fromUtf8("чтение 0–95: принят"));
    EXPECT_FALSE(verdict.data(Qt::BackgroundRole).isValid()) << "a good row is not marked";
}

TEST_F(DiagnosticsTest, MonitorKeepsTheLastTenThousand) {
    for (int i = 0; i < TrafficModel::CAPACITY + 5; ++i)
        monitor.add(recordOf(VerdictKind::ReadAccepted, i));
    // The limit already holds for the rows waiting for a flush: of CAPACITY + 5 the oldest five
    // are dropped, so the first one kept has time 5.
    EXPECT_EQ(monitor.pendingCount(), TrafficModel::CAPACITY);
    monitor.flush();
    for (int i = 0; i < 7; ++i) monitor.add(recordOf(VerdictKind::NoReply, 100000 + i));
    monitor.flush();
    ASSERT_EQ(monitor.model().rowCount(), TrafficModel::CAPACITY);
    // The seven new rows push out the seven oldest, so the first time moves from 5 to 12, and the
    // last is 100000 + 6.
    EXPECT_EQ(monitor.model().record(0).msecsSinceEpoch, 5 + 7);
    EXPECT_EQ(monitor.model().record(TrafficModel::CAPACITY - 1).msecsSinceEpoch, 100006);
}

TEST_F(DiagnosticsTest, PauseHoldsTheRowsAndOnlyErrorsShowsTheFailedOnes) {
    monitor.setPaused(true);
    for (VerdictKind kind :
         {VerdictKind::ReadAccepted, VerdictKind::CrcError, VerdictKind::WriteConfirmed,
          VerdictKind::Exception, VerdictKind::NoReply, VerdictKind::ReadPassed})
        monitor.add(recordOf(kind));
    QApplication::processEvents();
    monitor.flush();  // a flush while paused would be the timer's: the rows still wait
    // A direct call to flush() takes the rows in even during a pause.
    EXPECT_EQ(monitor.model().rowCount(), 6) << "flush is explicit here";
    monitor.clear();
    for (VerdictKind kind :
         {VerdictKind::ReadAccepted, VerdictKind::CrcError, VerdictKind::WriteConfirmed,
          VerdictKind::Exception, VerdictKind::NoReply, VerdictKind::ReadPassed})
        monitor.add(recordOf(kind));
    EXPECT_EQ(monitor.model().rowCount(), 0);
    monitor.setPaused(false);
    // Ending the pause brings the rows in by itself; no flush() is called here.
    EXPECT_EQ(monitor.model().rowCount(), 6) << "resumed: the held rows come in";

    monitor.setOnlyErrors(true);
    const QStringList failed = monitor.shownLines(false);
    // Three of the six kinds count as failed: CrcError, Exception and NoReply, listed in the order
    // they arrived. ReadPassed is not among them.
    ASSERT_EQ(failed.size(), 3);
    EXPECT_TRUE(failed[0].endsWith(QString::fromUtf8("| ошибка CRC")));
    EXPECT_TRUE(failed[1].contains(QString::fromUtf8("| исключение")));
    EXPECT_TRUE(failed[2].endsWith(QString::fromUtf8("| нет ответа")));
    // Indexes the model, which the filter leaves whole: CrcError was added second, so it is row 1
    // here although it is the first line shown.
    const QModelIndex crc = monitor.model().index(1, 0);
    EXPECT_TRUE(crc.data(Qt::BackgroundRole).isValid()) << "a failed row stands out";
    monitor.setOnlyErrors(false);
    EXPECT_EQ(monitor.shownLines(false).size(), 6);
}

TEST_F(DiagnosticsTest, CopyAndSaveGiveTraceLines) {
    rig.steps(4);
    monitor.flush();
    monitor.table().selectRow(1);
    monitor.copySelection();
    EXPECT_EQ(QApplication::clipboard()->text(),
              exchangeLine(monitor.model().record(1)) + QLatin1Char('\n'));

    QTemporaryDir dir;
    const QString path = dir.filePath("обмен.txt");
    QString error;
    ASSERT_TRUE(monitor.saveTo(path, error)) << error.toStdString();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The last line ends with a line break too; SkipEmptyParts drops the empty piece after it.
    const QStringList lines = QString::fromUtf8(saved.readAll()).split('\n', Qt::SkipEmptyParts);
    // Four steps leave three evaluated exchanges.
    ASSERT_EQ(lines.size(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(lines[i], exchangeLine(monitor.model().record(i)));
    // Missing directories are not created: the save returns false and fills in the error text.
    EXPECT_FALSE(monitor.saveTo(dir.filePath("no/such/dir/x.txt"), error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ExchangeLineTest, TimeFramesAndVerdictInOneLine) {
    ExchangeRecord record = recordOf(VerdictKind::NoReply);
    // Built from local time, and the line prints local time, so the expected text is the same in
    // any time zone.
    record.msecsSinceEpoch =
        QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53, 589)).toMSecsSinceEpoch();
    EXPECT_EQ(
        exchangeLine(record),
        QString::fromUtf8("2025-03-14 09:26:53.589 TX 01 03 00 00 00 74 45 ED RX | нет ответа"));
    // fromHex ignores the space even in the middle of a byte: the ten digits give 01 86 02 C3 A1.
    record.reply = QByteArray::fromHex("01860 2C3A1");
    record.verdict.kind = VerdictKind::Exception;
    record.verdict.code = 2;
    EXPECT_EQ(exchangeLine(record),
              QString::fromUtf8("2025-03-14 09:26:53.589 TX 01 03 00 00 00 74 45 ED RX 01 86 02 "
                                "C3 A1 | исключение 02: недопустимый адрес"));
}

// Only the directory part of a port name is dropped, so COM3 stays as it is. The frame format is
// not a parameter and reads 8N1 at either speed.
TEST(LineSettingsTest, NameWithoutDirectorySpeedFrameAndAddress) {
    EXPECT_EQ(lineSettingsText(QStringLiteral("/dev/ttyUSB0"), 9600, 1),
              QString::fromUtf8("ttyUSB0 · 9600 8N1 · адрес 1"));
    EXPECT_EQ(lineSettingsText(QStringLiteral("COM3"), 57600, 247),
              QString::fromUtf8("COM3 · 57600 8N1 · адрес 247"));
}

}  // namespace
}  // namespace zarvo
