// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "journal/test_run.h"

namespace zarvo::dat {

// The functional test as its record file keeps it (JSON Lines, one object a line, appended as
// the test goes). The reader keeps every line's history and derives each point's state.

// One point of the plan: what is made to act and what the controller should then report.
struct TestPoint {
    QString id;  // "m1.out1.on"
    int module = 0;
    QString group;                     // "Выходы"
    QString text;                      // "Выход 1 включается после пуска"
    QString expected;                  // "включён через 5 с"
    std::optional<double> configured;  // the configured delay, in the header's unit
};

struct TestObservation {
    QDateTime at;
    QString seen;
    std::optional<double> measured;  // seconds from the start to the change
};

enum class TestResult { Pass, Fail, Skipped };

struct TestVerdict {
    QDateTime at;
    TestResult result = TestResult::Pass;
    QString comment;
    QString deficiency;
    int retest = 0;  // 0 the first judgement, 1.. the retests
};

// What a reader makes of a point's lines, and its words: the core's, as the window has them.
using zarvo::PointState;
using zarvo::stateWord;

// The state a judgement gives its point.
PointState stateOf(TestResult result);

struct PointRecord {
    TestPoint point;
    std::vector<TestObservation> observations;  // all of them, in the record's order
    std::vector<TestVerdict> verdicts;          // all of them: the history of retests
    QDateTime reopenedAt;  // the last plan that reopened the point; invalid when none did

    // Lines before the last reopening are history, not the current state.
    const TestObservation* lastObservation() const;
    const TestVerdict* lastVerdict() const;
    PointState state() const;
};

struct TestLeft {
    QDateTime at;
    QStringList outputs;   // switched by hand in this run and still on
    QStringList commands;  // the commands given
};

struct TestRecord {
    QString tool;  // "ZARVO 3.20"
    QDateTime started;
    QString port;
    int address = 0;
    QString firmware;
    int modules = 0;
    QString delayUnit = QStringLiteral("с");
    std::vector<PointRecord> points;  // the last plan's points, in its order
    std::vector<QDateTime> starts;
    std::vector<QDateTime> stops;
    std::optional<TestLeft> left;
    QDateTime first;  // the earliest and the latest time the record holds
    QDateTime last;
};

struct TestRecordRead {
    TestRecord record;
    QString error;  // empty when the text is a test record
};

// Reads a record's text. A last line without its line end was torn by a crash and is left out;
// a whole line that is not a JSON object, or a first line that is not the header, is an error
// naming its line. Keys and line kinds it does not know are passed over.
TestRecordRead parseTestRecord(const QByteArray& text);

}  // namespace zarvo::dat
