// SPDX-License-Identifier: GPL-3.0-or-later
// The reader of the functional-test record: the header, the last plan's points, each point's
// state from its lines (a reopening starts it afresh), the torn last line a crash leaves, and
// the errors that name their line.
#include <gtest/gtest.h>

#include <QFile>

#include "dat/test_record.h"
#include "support/case_name.h"

namespace zarvo::dat {
namespace {

const QString FIXTURE =
    QStringLiteral(ZARVO_SOURCE_DIR "/tests/dat/fixtures/functional-test.jsonl");

QByteArray fixture() {
    QFile f(FIXTURE);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

const char* const HEADER =
    R"({"type":"header","format":1,"tool":"ZARVO 3.20","started":"2025-03-14T10:00:00+03:00",)"
    R"("port":"/dev/ttyUSB0","address":1,"firmware":"3.05","modules":1,"delayUnit":"с"})"
    "\n";
const char* const PLAN =
    R"({"type":"plan","at":"2025-03-14T10:00:01+03:00","points":[{"id":"p","module":1,)"
    R"("group":"Выходы","text":"Выход 1 включается после пуска","expected":"включён",)"
    R"("configured":5}]})"
    "\n";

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
    EXPECT_EQ(t.points[2].point.configured, std::nullopt);
    // The failed point kept its history: the first judgement and the retest.
    const PointRecord& off = t.points[1];
    ASSERT_EQ(off.verdicts.size(), 2u);
    EXPECT_EQ(off.verdicts[0].result, TestResult::Fail);
    EXPECT_FALSE(off.verdicts[0].deficiency.isEmpty());
    EXPECT_EQ(off.verdicts[1].retest, 1);
    EXPECT_EQ(off.state(), PointState::Passed);
    EXPECT_EQ(t.points[2].state(), PointState::Observed);
    EXPECT_EQ(t.points[3].state(), PointState::NotChecked) << "the torn last line is left out";
    EXPECT_EQ(t.points[4].state(), PointState::Skipped);
    EXPECT_EQ(t.starts.size(), 1u);
    EXPECT_EQ(t.stops.size(), 1u);
    ASSERT_TRUE(t.left.has_value());
    EXPECT_EQ(t.left->outputs, QStringList{QStringLiteral("ГЛОР-МР №1 · Выход 2")});
    EXPECT_EQ(t.first.date(), QDate(2025, 3, 14));
    EXPECT_EQ(t.last.date(), QDate(2025, 3, 15));
}

struct StateCase {
    const char* name;
    const char* lines;  // after the header and the plan of the one point "p"
    PointState state;
};

void PrintTo(const StateCase& c, std::ostream* os) {
    *os << c.name;
}

class PointStates : public ::testing::TestWithParam<StateCase> {};

TEST_P(PointStates, FollowTheLastLineSinceTheLastReopening) {
    const QByteArray text = QByteArray(HEADER) + PLAN + GetParam().lines;
    EXPECT_EQ(onlyPoint(parseTestRecord(text)).state(), GetParam().state);
}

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

}  // namespace
}  // namespace zarvo::dat
