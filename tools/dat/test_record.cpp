// SPDX-License-Identifier: GPL-3.0-or-later
#include "dat/test_record.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <map>

namespace zarvo::dat {

namespace {

// Parses a test record line by line and works out the state of its points. parseTestRecord checks
// the lines and hands the first header to Reader::header and the later objects to Reader::line,
// which gathers history by point id. Reader::finish must come last, since it joins the last plan
// with that history. The states are not stored: PointRecord derives them on request from its
// history and the time of its reopening.
QDateTime timeOf(const QJsonObject& o, const char* key) {
    return QDateTime::fromString(o.value(QLatin1String(key)).toString(), Qt::ISODateWithMs);
}

// A missing key or a value that is not a number gives no value, which keeps an absent delay apart
// from a delay of 0.
std::optional<double> numberOf(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble()) return std::nullopt;
    return v.toDouble();
}

// A value that is not an array gives an empty list, so an absent key needs no check by the caller.
QStringList stringsOf(const QJsonValue& v) {
    QStringList out;
    for (const QJsonValue& item : v.toArray()) out << item.toString();
    return out;
}

// Missing keys leave empty strings and module 0. The module number is taken as written, so code
// that indexes by it must check the range.
TestPoint pointOf(const QJsonObject& o) {
    TestPoint p;
    p.id = o.value(QLatin1String("id")).toString();
    p.module = o.value(QLatin1String("module")).toInt();
    p.group = o.value(QLatin1String("group")).toString();
    p.text = o.value(QLatin1String("text")).toString();
    p.expected = o.value(QLatin1String("expected")).toString();
    p.configured = numberOf(o, "configured");
    return p;
}

// An unknown word returns false and leaves `result` as it was.
bool resultOf(const QString& word, TestResult& result) {
    if (word == QLatin1String("pass"))
        result = TestResult::Pass;
    else if (word == QLatin1String("fail"))
        result = TestResult::Fail;
    else if (word == QLatin1String("skipped"))
        result = TestResult::Skipped;
    else
        return false;
    return true;
}

// What the lines say about the points, gathered by id before the last plan picks its points.
struct Reader {
    TestRecord record;
    std::vector<TestPoint> plan;
    // Holds history for ids outside the current plan too, since a later plan may bring them back.
    std::map<QString, PointRecord> byId;

    // Widens the span in either direction, so lines need not be in time order. Invalid times are
    // passed over.
    void note(const QDateTime& at) {
        if (!at.isValid()) return;
        if (!record.first.isValid() || at < record.first) record.first = at;
        if (!record.last.isValid() || at > record.last) record.last = at;
    }

    void header(const QJsonObject& o) {
        record.tool = o.value(QLatin1String("tool")).toString();
        record.started = timeOf(o, "started");
        record.port = o.value(QLatin1String("port")).toString();
        record.address = o.value(QLatin1String("address")).toInt();
        record.firmware = o.value(QLatin1String("firmware")).toString();
        record.modules = o.value(QLatin1String("modules")).toInt();
        const QString unit = o.value(QLatin1String("delayUnit")).toString();
        // An empty or missing unit keeps the default set in TestRecord.
        if (!unit.isEmpty()) record.delayUnit = unit;
        note(record.started);
    }

    void planLine(const QJsonObject& o, const QDateTime& at) {
        // A new plan replaces the former list entirely, but the history in byId stays, so a point
        // found in both plans keeps its observations and judgements.
        plan.clear();
        for (const QJsonValue& v : o.value(QLatin1String("points")).toArray()) {
            TestPoint p = pointOf(v.toObject());
            if (p.id.isEmpty()) continue;
            // The copy must come before the move in the next line, which empties `p`.
            byId[p.id].point = p;
            plan.push_back(std::move(p));
        }
        for (const QString& id : stringsOf(o.value(QLatin1String("reopened"))))
            byId[id].reopenedAt = at;
    }

    void line(const QJsonObject& o) {
        const QString type = o.value(QLatin1String("type")).toString();
        const QDateTime at = timeOf(o, "at");
        // Noted before the kind is looked at, so even a line of an unknown kind widens the
        // record's time span.
        note(at);
        const QString id = o.value(QLatin1String("id")).toString();
        if (type == QLatin1String("plan")) {
            planLine(o, at);
        } else if (type == QLatin1String("observed") && !id.isEmpty()) {
            byId[id].observations.push_back(
                {at, o.value(QLatin1String("seen")).toString(), numberOf(o, "measured")});
        } else if (type == QLatin1String("result") && !id.isEmpty()) {
            TestVerdict v;
            v.at = at;
            // A judgement with an unknown word is dropped whole rather than stored with the
            // default result, which is a pass.
            if (!resultOf(o.value(QLatin1String("result")).toString(), v.result)) return;
            v.comment = o.value(QLatin1String("comment")).toString();
            v.deficiency = o.value(QLatin1String("deficiency")).toString();
            v.retest = o.value(QLatin1String("retest")).toInt();
            byId[id].verdicts.push_back(v);
        } else if (type == QLatin1String("start")) {
            record.starts.push_back(at);
        } else if (type == QLatin1String("stop")) {
            record.stops.push_back(at);
        } else if (type == QLatin1String("left")) {
            // A later line of this kind replaces the earlier one.
            record.left = TestLeft{at, stringsOf(o.value(QLatin1String("outputs"))),
                                   stringsOf(o.value(QLatin1String("commands")))};
        }
    }

    // Call it once: it appends to record.points, and a second call would double them. A planned
    // point without any lines gets an empty history, and history for ids outside the last plan is
    // left out.
    TestRecord finish() {
        for (const TestPoint& p : plan) {
            PointRecord r = byId[p.id];
            r.point = p;
            record.points.push_back(std::move(r));
        }
        return record;
    }
};

}  // namespace

// Takes the last observation in the record's order, not the latest by time. The pointer leads into
// the vector, so it does not outlive a change to it.
const TestObservation* PointRecord::lastObservation() const {
    if (observations.empty()) return nullptr;
    const TestObservation& o = observations.back();
    return reopenedAt.isValid() && o.at < reopenedAt ? nullptr : &o;
}

// Only a judgement strictly earlier than the reopening is set aside. One given at 10:05 no longer
// counts after a reopening at 10:20, while one given at 10:20 itself does.
const TestVerdict* PointRecord::lastVerdict() const {
    if (verdicts.empty()) return nullptr;
    const TestVerdict& v = verdicts.back();
    return reopenedAt.isValid() && v.at < reopenedAt ? nullptr : &v;
}

PointState stateOf(TestResult result) {
    switch (result) {
        case TestResult::Pass:
            return PointState::Passed;
        case TestResult::Fail:
            return PointState::Failed;
        case TestResult::Skipped:
            break;
    }
    return PointState::Skipped;
}

// A judgement in force outranks any observation, even one added after it. If a point passed at
// 10:05, was reopened at 10:20 and was observed at 10:21, its state is Observed.
PointState PointRecord::state() const {
    if (const TestVerdict* v = lastVerdict()) return stateOf(v->result);
    return lastObservation() ? PointState::Observed : PointState::NotChecked;
}

TestRecordRead parseTestRecord(const QByteArray& text) {
    Reader reader;
    // Text ending in a line end yields an empty last piece, so dropping that piece loses nothing:
    // "a\n" gives two pieces and one whole line. Empty text gives no whole lines and ends in the
    // missing header error.
    const QList<QByteArray> lines = text.split('\n');
    // The piece after the last line end is a torn line (or nothing).
    const qsizetype whole = lines.size() - 1;
    bool headerSeen = false;
    for (qsizetype i = 0; i < whole; ++i) {
        // Trimming also removes the carriage return of Windows line ends. Blank lines are skipped
        // but still counted, so the number in an error matches the file.
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty()) continue;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        // True both for broken JSON and for valid JSON of another kind, such as an array; the
        // error text tells the two apart.
        if (!doc.isObject())
            return {{},
                    QStringLiteral("строка %1: это не запись проверки (%2)")
                        .arg(i + 1)
                        .arg(error.error == QJsonParseError::NoError ? QStringLiteral("не объект")
                                                                     : error.errorString())};
        const QJsonObject o = doc.object();
        const bool isHeader = o.value(QLatin1String("type")).toString() == QLatin1String("header");
        if (!headerSeen && !isHeader)
            return {
                {},
                QStringLiteral("строка %1: запись проверки начинается не с заголовка").arg(i + 1)};
        // Only the first header fills the record's fields. A later one goes on to Reader::line,
        // which has no branch for it.
        if (isHeader && !headerSeen) {
            headerSeen = true;
            reader.header(o);
            continue;
        }
        reader.line(o);
    }
    if (!headerSeen) return {{}, QStringLiteral("нет заголовка записи проверки")};
    return {reader.finish(), QString()};
}

}  // namespace zarvo::dat
