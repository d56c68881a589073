// SPDX-License-Identifier: GPL-3.0-or-later
// What the operator picks in the monitor's table is what copy gives: the rows chosen by the
// mouse and the keys, the same exchanges after the ring has dropped rows at the front, and only
// the rows still shown under "Только ошибки". A long reply's cell tells the whole reply.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <functional>
#include <ostream>
#include <vector>

#include "link/exchange_line.h"
#include "support/case_name.h"
#include "support/shown_monitor.h"

namespace zarvo {
namespace {

using test::settle;

// Each record's time tells it apart; every third exchange unanswered.
ExchangeRecord recordNumber(int n) {
    // Eight records, 0 to 7, are what the gesture cases put in; of these 0, 3 and 6 are
    // unanswered, which the error filter test counts on.
    ExchangeRecord record;
    // Records 1 and 2 have the same request and the same reply, so nothing but the time separates
    // them. Steps of 500 ms put record 3 at 1.5 s after record 0. copied() finds a record by its
    // text, so two records with one time could not be told apart there.
    record.msecsSinceEpoch = 1700000000000LL + 500LL * n;
    record.request = QByteArray::fromHex("01030000007445ED");
    if (n % 3 == 0) {
        record.verdict.kind = VerdictKind::NoReply;
    } else {
        record.reply = QByteArray::fromHex("010304000100010000");
        record.verdict.kind = VerdictKind::ReadAccepted;
        record.verdict.lastReg = 1;
    }
    return record;
}

// Adds to the shown monitor the two translations the tests need: from a shown row to a point to
// click, and from the copied text back to record numbers.
class ShownTraffic : protected test::ShownMonitor {
protected:
    ShownTraffic() : ShownMonitor(QSize(900, 500), recordNumber) {}

    QWidget* viewport() { return monitor.table().viewport(); }
    QPoint rowCentre(int shownRow) {
        TrafficView& table = monitor.table();
        // The scroll bar's value is in pixels: the row's top in the whole table, less what is
        // scrolled away, plus half a row. With the value at 100 rows, row 103 has its centre 3.5
        // row heights down the viewport. A row out of sight gives a point outside the viewport.
        const int y = shownRow * table.rowHeight() - table.verticalScrollBar()->value() +
                      table.rowHeight() / 2;
        return {40, y};
    }
    // The records copy gives, by their numbers.
    std::vector<int> copied() {
        // Cleared first, so that a copy which puts nothing on the clipboard reads as no records
        // and not as the text of the call before.
        QApplication::clipboard()->clear();
        monitor.copySelection();
        std::vector<int> numbers;
        const QStringList lines =
            QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            // A line that matches no record stays in the result as -1, so a garbled line fails the
            // comparison instead of vanishing from it.
            int found = -1;
            // Each candidate is made again by recordNumber() and put through exchangeLine(), so
            // the match says which record was copied, not whether the line's format is right. The
            // search covers the numbers below next and stops at the first match.
            for (int n = 0; n < next && found < 0; ++n)
                if (exchangeLine(recordNumber(n)) == line) found = n;
            numbers.push_back(found);
        }
        return numbers;
    }
};

struct Gesture {
    const char* name;
    // The rows' places are known once the window is shown, but the cases are built before that. So
    // a case holds a function, and the test hands it the viewport and a way to get a row's centre.
    std::function<void(QWidget& viewport, const std::function<QPoint(int)>& row)> act;
    // Compared as a sequence, so the order copy gives counts as well: top to bottom, whichever way
    // the rows were picked.
    std::vector<int> selected;  // the record numbers copy gives, of rows 0..7
};

// GoogleTest finds this by argument lookup and names a failing case by it, where it would
// otherwise dump the structure's bytes.
void PrintTo(const Gesture& gesture, std::ostream* out) {
    *out << gesture.name;
}

void click(QWidget& viewport, QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QTest::mouseClick(&viewport, Qt::LeftButton, keys, at);
}

class TrafficViewChoice : public ::testing::TestWithParam<Gesture>, protected ShownTraffic {};

TEST_P(TrafficViewChoice, CopyGivesTheRowsChosen) {
    putIn(8);
    monitor.table().setFocus();
    // The centre is worked out at the moment the gesture asks for it, from the scroll position at
    // that time.
    GetParam().act(*viewport(), [this](int row) { return rowCentre(row); });
    settle();
    EXPECT_EQ(copied(), GetParam().selected);
}

// The viewport is a child of the scroll area. The mouse cases aim at the viewport, the key cases
// at the table around it.
QWidget& tableOf(QWidget& viewport) {
    return *viewport.parentWidget();
}

INSTANTIATE_TEST_SUITE_P(
    Monitor, TrafficViewChoice,
    ::testing::Values(Gesture{"a click", [](QWidget& v, auto row) { click(v, row(2)); }, {2}},
                      Gesture{"shift click",
                              [](QWidget& v, auto row) {
                                  click(v, row(1));
                                  click(v, row(4), Qt::ShiftModifier);
                              },
                              {1, 2, 3, 4}},
                      Gesture{"shift click upwards",
                              [](QWidget& v, auto row) {
                                  // The first click is the fixed end of the range, here the lower
                                  // one; copy still gives 3 before 5.
                                  click(v, row(5));
                                  click(v, row(3), Qt::ShiftModifier);
                              },
                              {3, 4, 5}},
                      Gesture{"ctrl clicks",
                              [](QWidget& v, auto row) {
                                  // The plain click picks 1, the next two add 3 and 6, and the
                                  // second one on 1 takes it out again, which leaves 3 and 6.
                                  click(v, row(1));
                                  click(v, row(3), Qt::ControlModifier);
                                  click(v, row(6), Qt::ControlModifier);
                                  click(v, row(1), Qt::ControlModifier);
                              },
                              {3, 6}},
                      Gesture{"dragged",
                              [](QWidget& v, auto row) {
                                  QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, row(2));
                                  // A move reports no button as changed but the left one as held;
                                  // the held button is what makes it a drag and not a hover.
                                  QMouseEvent move(QEvent::MouseMove, row(5), v.mapToGlobal(row(5)),
                                                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
                                  QApplication::sendEvent(&v, &move);
                                  QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, row(5));
                              },
                              {2, 3, 4, 5}},
                      Gesture{"arrow keys",
                              [](QWidget& v, auto row) {
                                  // From 2 down to 3 and 4, then up to 3: a plain arrow key moves
                                  // the choice and leaves one row chosen.
                                  click(v, row(2));
                                  QTest::keyClick(&tableOf(v), Qt::Key_Down);
                                  QTest::keyClick(&tableOf(v), Qt::Key_Down);
                                  QTest::keyClick(&tableOf(v), Qt::Key_Up);
                              },
                              {3}},
                      Gesture{"shift and arrow keys",
                              [](QWidget& v, auto row) {
                                  click(v, row(2));
                                  QTest::keyClick(&tableOf(v), Qt::Key_Down, Qt::ShiftModifier);
                                  QTest::keyClick(&tableOf(v), Qt::Key_Down, Qt::ShiftModifier);
                              },
                              {2, 3, 4}},
                      Gesture{"home and end",
                              [](QWidget& v, auto row) {
                                  // Home moves the range's fixed end to row 0, so Shift+End
                                  // reaches from there to 7. Had the click's row 4 stayed the
                                  // fixed end, the result would be 4 to 7.
                                  click(v, row(4));
                                  QTest::keyClick(&tableOf(v), Qt::Key_Home);
                                  QTest::keyClick(&tableOf(v), Qt::Key_End, Qt::ShiftModifier);
                              },
                              {0, 1, 2, 3, 4, 5, 6, 7}},
                      Gesture{"select all",
                              [](QWidget& v, auto) {
                                  QTest::keyClick(&tableOf(v), Qt::Key_A, Qt::ControlModifier);
                              },
                              {0, 1, 2, 3, 4, 5, 6, 7}},
                      Gesture{"a click below the rows",
                              [](QWidget& v, auto row) {
                                  click(v, row(2));
                                  // Two pixels above the viewport's bottom edge. This works as
                                  // long as eight rows do not fill the 500 pixel high window; with
                                  // taller rows the point would land on one.
                                  click(v, QPoint(40, v.height() - 2));
                              },
                              {}}),
    test::CaseName());

class TrafficViewRing : public ::testing::Test, protected ShownTraffic {};

TEST_F(TrafficViewRing, TheSameExchangesStayChosenAndInSightWhenTheOldestGo) {
    putIn(TrafficModel::CAPACITY);
    TrafficView& table = monitor.table();
    // Scrolled to row 100 from the top, away from the newest rows, so that the view has a place of
    // its own to keep when rows are dropped.
    table.verticalScrollBar()->setValue(100 * table.rowHeight());
    settle();
    // Checks that rowCentre() and the table's rowAt() agree before the clicks below rely on it.
    const int chosen = table.rowAt(rowCentre(103).y());
    ASSERT_EQ(chosen, 103);
    click(*viewport(), rowCentre(103));
    click(*viewport(), rowCentre(105), Qt::ShiftModifier);
    ASSERT_EQ(copied(), (std::vector<int>{103, 104, 105}));
    const QImage before = viewport()->grab().toImage();

    putIn(40);  // forty rows gone at the front
    EXPECT_EQ(copied(), (std::vector<int>{103, 104, 105})) << "the same exchanges";
    // Record 103 is now at row 63, since 40 rows went from above it. No filter is on, so the shown
    // row and the model's row have the same number.
    EXPECT_EQ(table.modelRowOf(table.rowAt(rowCentre(63).y())), 63);
    // The pixels can be equal only if the scroll position came down with the rows, from 100 row
    // heights to 60, and the chosen rows are still painted as chosen.
    EXPECT_EQ(viewport()->grab().toImage(), before) << "the rows in sight stayed";

    // 40 and 64 make 104 rows dropped. Record 103 must leave the choice, and the choice must not
    // slide on to the record that took over its row.
    putIn(64);  // and now the first of them too: 0 to 103 gone
    EXPECT_EQ(copied(), (std::vector<int>{104, 105}));
}

TEST_F(TrafficViewRing, OnlyErrorsKeepsTheChoiceOfTheRowsItStillShows) {
    putIn(8);
    click(*viewport(), rowCentre(2));
    click(*viewport(), rowCentre(3), Qt::ShiftModifier);  // 3 is unanswered
    // Of the two chosen, record 2 was accepted and is hidden by the filter, while 3 stays in
    // sight.
    monitor.setOnlyErrors(true);
    settle();
    EXPECT_EQ(copied(), (std::vector<int>{3}));
    EXPECT_EQ(monitor.shownLines(false).size(), 3);  // 0, 3, 6
    monitor.setOnlyErrors(false);
    settle();
    EXPECT_EQ(copied(), (std::vector<int>{3})) << "a row hidden meanwhile is chosen no more";
    monitor.clear();
    EXPECT_TRUE(copied().empty());
}

TEST_F(TrafficViewRing, ALongReplyTellsItselfWholeInItsToolTip) {
    // The verdict and the time stay those of record 1; the reply alone is replaced, with 237
    // bytes, too long for its cell. It becomes row 0, and the short record 2 becomes row 1.
    ExchangeRecord record = recordNumber(1);
    record.reply = QByteArray(237, '\x5A');
    monitor.add(record);
    monitor.add(recordNumber(2));
    monitor.flush();
    settle();
    const QHeaderView& header = monitor.table().header();
    // Ten pixels inside the reply column, taken from the header so that the point follows the
    // column widths.
    const int replyX = header.sectionViewportPosition(TrafficModel::ReplyColumn) + 10;
    // The short reply first: no tip, and the event left to others.
    for (int row : {1, 0}) {
        const QPoint at(replyX, rowCentre(row).y());
        QHelpEvent help(QEvent::ToolTip, at, viewport()->mapToGlobal(at));
        QApplication::sendEvent(viewport(), &help);
        settle();
        EXPECT_EQ(help.isAccepted(), row == 0) << "row " << row;
        // The tool tip's text is shared by the whole application. With row 0 first, its tip could
        // still be up when row 1 is asked, and the empty text expected there would not be found.
        EXPECT_EQ(QToolTip::text(), row == 0 ? hexBytes(record.reply) : QString()) << "row " << row;
    }
}

}  // namespace
}  // namespace zarvo
