// SPDX-License-Identifier: GPL-3.0-or-later
// The reader of the functional-test record: the header, the last plan's points, each point's
// state from its lines (a reopening starts it afresh), the torn last line a crash leaves, and
// the errors that name their line; and a record as the window's test run writes it, read back
// point by point.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>

#include "dat/test_record.h"
#include "journal/test_run.h"
#include "support/case_name.h"

namespace zarvo::dat {
namespace {

// ZARVO_SOURCE_DIR has to be a string literal macro, since the compiler joins it to the rest of
// the path.
const QString FIXTURE =
    QStringLiteral(ZARVO_SOURCE_DIR "/tests/dat/fixtures/functional-test.jsonl");

// If the file does not open, the failure is recorded and an empty array comes back; the parser
// answers empty input with an error, so the test that uses it stops at its first ASSERT.
QByteArray fixture() {
    QFile f(FIXTURE);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// The raw pieces join into one line of JSON. The line end is an ordinary literal because inside a
// raw string it would stay a backslash and an n. It is part of the header: without it the reader
// reports an error.
const char* const HEADER =
    R"({"type":"header","format":1,"tool":"ZARVO 3.20","started":"2025-03-14T10:00:00+03:00",)"
    R"("port":"/dev/ttyUSB0","address":1,"firmware":"3.05","modules":1,"delayUnit":"с"})"
    "\n";
const char* const PLAN =
    R"({"type":"plan","at":"2025-03-14T10:00:01+03:00","points":[{"id":"p","module":1,)"
    R"("group":"Выходы","text":"Выход 1 включается после пуска","expected":"включён",)"
    R"("configured":5}]})"
    "\n";

// Uses EXPECT because ASSERT cannot stand in a function that returns a value; front() therefore
// needs at least one point even after a failure. The point is returned by value since callers pass
// a temporary, and a reference into it would dangle.
PointRecord onlyPoint(const TestRecordRead& r) {
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.record.points.size(), 1u);
    return r.record.points.front();
}

TEST(TestRecord, FixtureGivesHeaderPlanHistoryAndTheStateAtTheEnd) {
    const TestRecordRead r = parseTestRecord(fixture());
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    const TestRecord& t = r.record;
    EXPECT_EQ(t.tool, QStringLiteral("ZARVO 3.20"));
    EXPECT_EQ(t.firmware, QStringLiteral("3.05"));
    EXPECT_EQ(t.delayUnit, QStringLiteral("с"));
    ASSERT_EQ(t.points.size(), 5u);
    EXPECT_EQ(t.points[0].point.id, QStringLiteral("m1.out1.on"));
    EXPECT_EQ(t.points[0].point.configured, 5.0);
    // A point planned without a delay has no value at all, which is distinct from a delay of 0.
    EXPECT_EQ(t.points[2].point.configured, std::nullopt);
    // The failed point kept its history: the first judgement and the retest.
    const PointRecord& off = t.points[1];
    // Verdicts are kept in the order of their lines, so index 0 is the first judgement and index 1
    // the retest; the state follows the later one.
    ASSERT_EQ(off.verdicts.size(), 2u);
    EXPECT_EQ(off.verdicts[0].result, TestResult::Fail);
    EXPECT_FALSE(off.verdicts[0].deficiency.isEmpty());
    EXPECT_EQ(off.verdicts[1].retest, 1);
    EXPECT_EQ(off.state(), PointState::Passed);
    EXPECT_EQ(t.points[2].state(), PointState::Observed);
    // The ASSERT on r.error above also shows that a torn last line is no error, whereas a broken
    // line with more lines after it is one, as ErrorsNameTheirLine checks.
    EXPECT_EQ(t.points[3].state(), PointState::NotChecked) << "the torn last line is left out";
    EXPECT_EQ(t.points[4].state(), PointState::Skipped);
    EXPECT_EQ(t.starts.size(), 1u);
    EXPECT_EQ(t.stops.size(), 1u);
    ASSERT_TRUE(t.left.has_value());
    EXPECT_EQ(t.left->outputs, QStringList{QStringLiteral("ГЛОР-МР №1 · Выход 2")});
    EXPECT_EQ(t.first.date(), QDate(2025, 3, 14));
    EXPECT_EQ(t.last.date(), QDate(2025, 3, 15));
}

// One record tail and the state it must leave "p" in. Each tail consists of whole lines with their
// line ends, so none is taken for a torn one.
struct StateCase {
    const char* name;
    const char* lines;  // after the header and the plan of the one point "p"
    PointState state;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in StateCase's namespace;
// without it a failure would print the struct's raw bytes.
void PrintTo(const StateCase& c, std::ostream* os) {
    *os << c.name;
}

class PointStates : public ::testing::TestWithParam<StateCase> {};

TEST_P(PointStates, FollowTheLastLineSinceTheLastReopening) {
    const QByteArray text = QByteArray(HEADER) + PLAN + GetParam().lines;
    EXPECT_EQ(onlyPoint(parseTestRecord(text)).state(), GetParam().state);
}

// The later result wins in both directions: fail then pass gives Passed, pass then fail gives
// Failed. A plan that names "p" in "reopened" wipes what came before, so pass then reopening gives
// NotChecked, and an observation after the reopening gives Observed rather than the old failure.
// An unknown line type, extra keys or an unknown result word must neither change the state nor
// raise an error, since onlyPoint also expects the error to be empty.
INSTANTIATE_TEST_SUITE_P(
    TestRecord, PointStates,
    ::testing::Values(
        StateCase{"nothing", "", PointState::NotChecked},
        StateCase{"observed",
                  R"({"type":"observed","at":"2025-03-14T10:01:00+03:00","id":"p","seen":"вкл."})"
                  "\n",
                  PointState::Observed},
        StateCase{"failedThenPassed",
                  R"({"type":"result","at":"2025-03-14T10:01:00+03:00","id":"p","result":"fail"})"
                  "\n"
                  R"({"type":"result","at":"2025-03-14T10:02:00+03:00","id":"p","result":"pass",)"
                  R"("retest":1})"
                  "\n",
                  PointState::Passed},
        StateCase{"passedThenFailed",
                  R"({"type":"result","at":"2025-03-14T10:01:00+03:00","id":"p","result":"pass"})"
                  "\n"
                  R"({"type":"result","at":"2025-03-14T10:02:00+03:00","id":"p","result":"fail",)"
                  R"("retest":1})"
                  "\n",
                  PointState::Failed},
        StateCase{"passedThenReopenedByAChangedPlan",
                  R"({"type":"result","at":"2025-03-14T10:01:00+03:00","id":"p","result":"pass"})"
                  "\n"
                  R"({"type":"plan","at":"2025-03-14T10:03:00+03:00","points":[{"id":"p",)"
                  R"("module":1,"text":"Выход 1"}],"reopened":["p"]})"
                  "\n",
                  PointState::NotChecked},
        StateCase{"reopenedThenObserved",
                  R"({"type":"result","at":"2025-03-14T10:01:00+03:00","id":"p","result":"fail"})"
                  "\n"
                  R"({"type":"plan","at":"2025-03-14T10:03:00+03:00","points":[{"id":"p",)"
                  R"("module":1,"text":"Выход 1"}],"reopened":["p"]})"
                  "\n"
                  R"({"type":"observed","at":"2025-03-14T10:04:00+03:00","id":"p","seen":"вкл."})"
                  "\n",
                  PointState::Observed},
        StateCase{"unknownKindAndKeysPassedOver",
                  R"({"type":"comment","at":"2025-03-14T10:01:00+03:00","id":"p","x":1})"
                  "\n"
                  R"({"type":"result","at":"2025-03-14T10:01:00+03:00","id":"p",)"
                  R"("result":"skipped","extra":[1,2]})"
                  "\n",
                  PointState::Skipped},
        StateCase{"unknownResultWordIgnored",
                  R"({"type":"result","at":"2025-03-14T10:01:00+03:00","id":"p","result":"ok"})"
                  "\n",
                  PointState::NotChecked}),
    test::CaseName());

// Plans replace one another and are not merged: the first holds "p", the second only "q", and
// onlyPoint expects exactly one point.
TEST(TestRecord, APointDroppedFromTheLastPlanIsNotInIt) {
    const QByteArray text =
        QByteArray(HEADER) + PLAN +
        R"({"type":"plan","at":"2025-03-14T10:03:00+03:00","points":[{"id":"q","module":2,)"
        R"("text":"Вход 1"}]})"
        "\n";
    const PointRecord p = onlyPoint(parseTestRecord(text));
    EXPECT_EQ(p.point.id, QStringLiteral("q"));
    EXPECT_EQ(p.point.module, 2);
}

TEST(TestRecord, ErrorsNameTheirLine) {
    EXPECT_TRUE(parseTestRecord(QByteArray(PLAN)).error.contains(QStringLiteral("строка 1")));
    const TestRecordRead broken = parseTestRecord(QByteArray(HEADER) + "{not json\n" + PLAN);
    EXPECT_TRUE(broken.error.contains(QStringLiteral("строка 2"))) << broken.error.toStdString();
    EXPECT_FALSE(parseTestRecord(QByteArray()).error.isEmpty());
    // A header torn by a crash before its line end is no header yet.
    EXPECT_FALSE(parseTestRecord(QByteArray(HEADER).chopped(1)).error.isEmpty());
}

// The window's test run writes the record; this reader, which shares no code with it, reads
// the same points in the same order with the same states, delays and history.
TEST(TestRecord, ReadsWhatTheWindowsTestRunWrites) {
    // One minute before midnight at +03:00, so the run crosses into the next day: t0 plus 120 s is
    // 00:01 on 15 March. In UTC the whole run stays on 14 March (20:59 to 21:01), so the dates
    // checked at the end hold only if the offset is kept.
    const QDateTime t0(QDate(2025, 3, 14), QTime(23, 59), Qt::OffsetFromUTC, 3 * 3600);
    Image image{};
    image[lowByteOf(MODULE_COUNT_REG)] = 2;
    setRegisterValue(image, FIRMWARE_REG, 0x0305);
    setRegisterValue(image, CONFIG_REG(1), 4);  // a fan, one drive, monitored
    setRegisterValue(image, DELAY_ON(1, 0), 3);
    setRegisterValue(image, DELAY_OFF(1, 0), 2);
    QByteArray text;
    // Each object becomes one line; the compact form has no line breaks of its own, which a
    // line-by-line reader depends on. The lambda holds a reference to text, so text is declared
    // before run.
    TestRun run([&text](const QJsonObject& line) {
        text += QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    });
    TestHeader header{
        t0, QStringLiteral("/dev/ttyUSB0"), 1, QStringLiteral("3.05"), 2, QStringLiteral("с")};
    run.begin(header);
    run.replan(image, t0);
    run.readAccepted(image, t0);
    run.runCommandConfirmed(CMD_ON, t0.addSecs(1));
    // The first read had this bit clear, so the next one shows the output coming on: at 4.5 s,
    // that is 3.5 s after the command confirmed at 1 s, against a set delay of 3. Bit 0 belongs to
    // the point "m1.out1.on": bits count from 0, the ids from 1.
    setRegisterValue(image, OUTPUT_REG(1), OUTPUT_BIT(0));
    run.readAccepted(image, t0.addMSecs(4500));
    run.judge(QStringLiteral("m1.out1.on"), PointResult::Fail, QStringLiteral("поздно"),
              QStringLiteral("Выход 1 включается поздно"), t0.addSecs(10));
    // A second verdict on the same point, so its history holds two entries and the size comparison
    // below covers more than single judgements.
    run.judge(QStringLiteral("m1.out1.on"), PointResult::Pass, QString(), QString(),
              t0.addSecs(120));
    run.judge(QStringLiteral("m1.in1.active"), PointResult::Skipped,
              QStringLiteral("датчик не подключён"), QString(), t0.addSecs(130));
    run.left({QStringLiteral("ГЛОР-МР №1 · Выход 1")}, {QStringLiteral("Пуск")}, t0.addSecs(140));

    const TestRecordRead read = parseTestRecord(text);
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString() << text.toStdString();
    const TestRecord& r = read.record;
    EXPECT_EQ(r.tool, QStringLiteral("ZARVO " ZARVO_VERSION));
    EXPECT_EQ(r.firmware, QStringLiteral("3.05"));
    ASSERT_EQ(r.points.size(), run.points().size());
    // Two empty lists would also be equal in size, and the loop would then check nothing.
    ASSERT_FALSE(r.points.empty());
    for (std::size_t i = 0; i < r.points.size(); ++i) {
        const PointRecord& mine = r.points[i];
        // Qualified to take the type of the outer namespace; inside zarvo::dat a bare name would
        // be looked up there first.
        const zarvo::TestPoint& theirs = run.points()[i];
        SCOPED_TRACE(theirs.id.toStdString());
        EXPECT_EQ(mine.point.id, theirs.id);
        EXPECT_EQ(mine.point.module, theirs.module);
        EXPECT_EQ(mine.point.text, theirs.text);
        EXPECT_EQ(mine.point.expected, theirs.expected);
        EXPECT_EQ(mine.point.configured.has_value(), theirs.hasDelay());
        const PointStatus status = run.status(theirs.id);
        // The states are compared by number, so the enumerators on both sides must keep matching
        // values; inserting or reordering one on a single side breaks this.
        EXPECT_EQ(static_cast<int>(mine.state()), static_cast<int>(status.state));
        EXPECT_EQ(mine.verdicts.size(), status.history.size());
        const TestObservation* seen = mine.lastObservation();
        // No observation is a null pointer on the reader's side and an invalid time on the
        // window's side.
        EXPECT_EQ(seen != nullptr, status.observedAt.isValid());
        if (seen && status.measured) {
            ASSERT_TRUE(seen->measured.has_value());
            EXPECT_NEAR(*seen->measured, *status.measured, 0.05);
        }
    }
    EXPECT_EQ(r.first.date(), QDate(2025, 3, 14)) << "the day at the record's own offset";
    EXPECT_EQ(r.last.date(), QDate(2025, 3, 15));
    ASSERT_TRUE(r.left.has_value());
    EXPECT_EQ(r.left->commands, QStringList{QStringLiteral("Пуск")});
}

}  // namespace
}  // namespace zarvo::dat
