// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "image/register_image.h"
#include "journal/test_plan.h"

namespace zarvo {

// Where a point stands: from what was seen and what the engineer decided last.
enum class PointState { NotChecked, Observed, Passed, Failed, Skipped };
// The words of a point's state: "не проверено", "наблюдалось", "годен", "не годен",
// "не проверялось"; the test window and the protocol both say them.
QString stateWord(PointState state);

// The engineer's decision on a point.
enum class PointResult { Pass, Fail, Skipped };

struct PointJudgement {
    QDateTime at;
    PointResult result;
    QString comment;     // Skipped: the reason
    QString deficiency;  // Fail
    int retest = 0;      // 0 for the first decision, 1.. for each test after it
};

struct PointStatus {
    PointState state = PointState::NotChecked;
    QDateTime observedAt;                 // the last observation
    QString seen;                         // what it showed then: "вкл.", "включён"
    std::optional<double> measured;       // outputs: seconds from the start or stop to the change
    std::vector<PointJudgement> history;  // every decision, oldest first
};

// Who started or stopped the drives, as the test saw it.
enum class StartSource { Command, Input, Signal };

// What the test is about: the record's first line.
struct TestHeader {
    QDateTime started;
    QString port;
    int address = 0;
    QString firmware;
    int modules = 0;
    QString delayUnit;
};

// Whether a measured delay agrees with the configured one: within one poll interval (the
// change is seen at the next read after it) and one unit of the delay (the controller counts
// whole units).
bool delayAgrees(double measuredSeconds, int configuredUnits, double unitSeconds,
                 double pollSeconds);

// "2025-03-14T10:12:05+03:00": the record's times, local with their offset.
QString recordTime(const QDateTime& at);

// One functional test: the plan, what was seen at each point and what the engineer decided.
// Every change is a line of the record (see the README's "The test record"), handed to the
// sink and folded into the state by the same code that folds a record read back, so a test
// continued from its file stands where it was left. Time is always the caller's.
class TestRun {
public:
    using Sink = std::function<void(const QJsonObject& line)>;

    explicit TestRun(Sink sink = {});

    // The header line of a new test. It and the plan are held back until the first line of
    // the test itself (an observation, a start or stop, a decision), so that the delay unit
    // can still be chosen until then.
    void begin(const TestHeader& header);
    // Another delay unit, while nothing but the header and the plan is written; false after.
    bool setDelayUnit(const QString& unit, const Image& device, const QDateTime& at);
    // Something besides the header and the plan is written: the header is fixed.
    bool committed() const { return committed_; }
    // The lines of a record being continued: the state is rebuilt, nothing is written.
    void replay(const std::vector<QJsonObject>& lines);

    // The plan from the controller's settings in `device`. A plan line is written when it is
    // the first or differs from the last; the points it reopened go back to "not checked" and
    // are returned.
    QStringList replan(const Image& device, const QDateTime& at);
    // An accepted read: the points whose change it shows are observed, a start or stop from a
    // command signal or a start-source input is noted. The first read only sets the baseline.
    void readAccepted(const Image& device, const QDateTime& at);
    // The controller confirmed the write of the run command: a start (CMD_ON) or a stop.
    void runCommandConfirmed(std::uint8_t command, const QDateTime& at);
    // Forgets the last image: after the link was lost, the next read is a new baseline.
    void linkLost() { known_.reset(); }

    // The engineer's decision; a decision after another is a retest.
    void judge(const QString& id, PointResult result, const QString& comment,
               const QString& deficiency, const QDateTime& at);
    // The record's last word: what was left switched by hand, and the commands given.
    void left(const QStringList& outputs, const QStringList& commands, const QDateTime& at);

    bool begun() const { return !header_.port.isEmpty() || header_.started.isValid(); }
    const TestHeader& header() const { return header_; }
    const std::vector<TestPoint>& points() const { return points_; }
    const TestPoint* point(const QString& id) const;
    PointStatus status(const QString& id) const;
    std::optional<QDateTime> startedAt() const { return startAt_; }
    // Counts the changes of the state, so that a view repaints only when it moved.
    std::uint64_t revision() const { return revision_; }

private:
    void write(const QJsonObject& line);
    void apply(const QJsonObject& line);
    void observe(const TestPoint& point, const QString& seen, const QDateTime& at,
                 std::optional<double> measured);
    void start(StartSource source, const QDateTime& at);
    void stop(const QDateTime& at);
    bool changed(const Image& device, const TestPoint& point, QString& seen) const;

    Sink sink_;
    bool committed_ = false;
    std::vector<QJsonObject> held_;  // the header and the plan until the first other line
    TestHeader header_;
    std::vector<TestPoint> points_;
    std::map<QString, PointStatus> status_;
    std::optional<Image> known_;
    std::optional<QDateTime> startAt_;  // since the last stop
    std::optional<QDateTime> stopAt_;
    std::uint64_t revision_ = 0;
};

}  // namespace zarvo
