// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/test_run.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <cmath>

namespace zarvo {

// Keeps a test's state as the outcome of a stream of JSON lines. Each event becomes a line;
// write() puts it through apply() and passes it to the sink, and replay() puts an earlier record's
// lines through the same apply(), so a test can be taken up again. begin() comes first, then
// replan() for the points; readAccepted() compares each image with the one before and writes what
// was seen, and judge() adds the verdict. The header and plan are held back until the first other
// line, so a test without events sends nothing to the sink.
QString stateWord(PointState state) {
    switch (state) {
        case PointState::NotChecked:
            return QStringLiteral("не проверено");
        case PointState::Observed:
            return QStringLiteral("наблюдалось");
        case PointState::Passed:
            return QStringLiteral("годен");
        case PointState::Failed:
            return QStringLiteral("не годен");
        case PointState::Skipped:
            break;
    }
    return QStringLiteral("не проверялось");
}

namespace {

const QString TYPE = QStringLiteral("type");
const QString AT = QStringLiteral("at");
const QString ID = QStringLiteral("id");

constexpr int FORMAT = 1;

bool bit(const Image& image, int reg, std::uint16_t mask) {
    return (registerValue(image, reg) & mask) != 0;
}

// In the order of SIGNAL_FIELDS in the plan: a Signal point's index picks its bit here.
const std::uint16_t SIGNAL_BITS[] = {COMMAND_SIGNAL_BIT(0), COMMAND_SIGNAL_BIT(1), U_INPUT_BIT(0),
                                     U_INPUT_BIT(1)};

bool signalOn(const Image& image, int i) {
    return bit(image, INPUT_REG(0), SIGNAL_BITS[i]);
}

// "Пуск СК" and "Пуск U" start the drives, "Стоп СК" and "Стоп U" stop them.
bool isStartSignal(int i) {
    return i == 0 || i == 2;
}

// These words go into the record and resultOf() reads them back, so the two must change together.
QString resultWord(PointResult result) {
    switch (result) {
        case PointResult::Pass:
            return QStringLiteral("pass");
        case PointResult::Fail:
            return QStringLiteral("fail");
        case PointResult::Skipped:
            break;
    }
    return QStringLiteral("skipped");
}

std::optional<PointResult> resultOf(const QString& word) {
    if (word == QLatin1String("pass")) return PointResult::Pass;
    if (word == QLatin1String("fail")) return PointResult::Fail;
    if (word == QLatin1String("skipped")) return PointResult::Skipped;
    // An unknown word gives no result, and apply() then leaves the point as it was.
    return std::nullopt;
}

PointState stateOf(PointResult result) {
    switch (result) {
        case PointResult::Pass:
            return PointState::Passed;
        case PointResult::Fail:
            return PointState::Failed;
        case PointResult::Skipped:
            break;
    }
    return PointState::Skipped;
}

QString sourceWord(StartSource source) {
    switch (source) {
        case StartSource::Command:
            return QStringLiteral("command");
        case StartSource::Input:
            return QStringLiteral("input");
        case StartSource::Signal:
            break;
    }
    return QStringLiteral("signal");
}

QJsonObject pointJson(const TestPoint& p) {
    // Kind and index are not written, as pointFrom() takes both from the id.
    QJsonObject o{{ID, p.id},
                  {QStringLiteral("module"), p.module},
                  {QStringLiteral("group"), p.group},
                  {QStringLiteral("text"), p.text},
                  {QStringLiteral("expected"), p.expected}};
    if (p.hasDelay()) o.insert(QStringLiteral("configured"), p.configured);
    return o;
}

// The kind and index are in the id; a line naming no point of this program gives none.
std::optional<TestPoint> pointFrom(const QJsonObject& o) {
    // Mirrors testPointId(). Groups: 1 module, 2 and 3 input and its direction, 4 and 5 output and
    // its direction, 6 feedback, 7 fault, 8 signal, 9 relay, 10 norm. The branches below go by
    // these numbers, so a new group must not shift them. The module is a single digit, 0 to 9.
    static const QRegularExpression idPattern(QStringLiteral(
        "^m(\\d)\\.(?:in([1-5])\\.(active|inactive)|out([12])\\.(on|off)|feedback([12])|"
        "fault([12])|signal([1-4])|relay([1-4])|(norm))$"));
    const QString id = o.value(ID).toString();
    const QRegularExpressionMatch m = idPattern.match(id);
    if (!m.hasMatch()) return std::nullopt;
    TestPoint p{};
    p.id = id;
    p.module = m.captured(1).toInt();
    // Back from the id's count from 1 to an index from 0: "m1.out2.off" has "2" in group 4 and
    // gives index 1 of module 1.
    const auto index = [&m](int group) { return m.captured(group).toInt() - 1; };
    if (m.hasCaptured(2)) {
        p.kind = m.captured(3) == QLatin1String("active") ? PointKind::InputActive
                                                          : PointKind::InputInactive;
        p.index = index(2);
    } else if (m.hasCaptured(4)) {
        p.kind = m.captured(5) == QLatin1String("on") ? PointKind::OutputOn : PointKind::OutputOff;
        p.index = index(4);
    } else if (m.hasCaptured(6)) {
        p.kind = PointKind::Feedback;
        p.index = index(6);
    } else if (m.hasCaptured(7)) {
        p.kind = PointKind::Fault;
        p.index = index(7);
    } else if (m.hasCaptured(8)) {
        p.kind = PointKind::Signal;
        p.index = index(8);
    } else if (m.hasCaptured(9)) {
        p.kind = PointKind::Relay;
        p.index = index(9);
    } else {
        p.kind = PointKind::Norm;
        p.index = 0;
    }
    p.group = o.value(QStringLiteral("group")).toString();
    p.text = o.value(QStringLiteral("text")).toString();
    p.expected = o.value(QStringLiteral("expected")).toString();
    // A point without a delay was written without this key; -1 brings back hasDelay() false.
    p.configured = o.value(QStringLiteral("configured")).toInt(-1);
    return p;
}

QDateTime timeOf(const QJsonObject& line) {
    // A line without "at", such as the header, gives an invalid time.
    return QDateTime::fromString(line.value(AT).toString(), Qt::ISODate);
}

DelayUnit unitNamed(const QString& name) {
    for (const DelayUnit& unit : delayUnits()) {
        if (unit.name == name) return unit;
    }
    // A unit name missing from the list, an empty one included, counts as the first unit, seconds.
    return delayUnits().front();
}

}  // namespace

bool delayAgrees(double measuredSeconds, int configuredUnits, double unitSeconds,
                 double pollSeconds) {
    const double configured = configuredUnits * unitSeconds;
    // A switch is seen only at a read, up to one poll late, and the controller counts in whole
    // units, so both are allowed for. With 5 units of 1 s and a poll of 0.5 s, anything from 3.5
    // to 6.5 s agrees. The tiny extra keeps a value right on the limit from failing by
    // floating-point rounding.
    return std::fabs(measuredSeconds - configured) <= pollSeconds + unitSeconds + 1e-9;
}

QString recordTime(const QDateTime& at) {
    const int offset = at.offsetFromUtc();
    // The sign is written apart, so the parts come from the absolute offset: -12600 s is 210
    // minutes and gives "-03:30".
    const int minutes = std::abs(offset) / 60;
    return at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + (offset < 0 ? u'-' : u'+') +
           QStringLiteral("%1:%2")
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

TestRun::TestRun(Sink sink) : sink_(std::move(sink)) {}

// The state changes at once, even for a line that is held back. Header, plan A, plan B and then a
// start reach the sink as header, plan B, start.
void TestRun::write(const QJsonObject& line) {
    apply(line);
    const QString type = line.value(TYPE).toString();
    const bool setup = type == QLatin1String("header") || type == QLatin1String("plan");
    if (!committed_ && setup) {
        // Only the newest plan is kept back; the header stays first.
        if (type == QLatin1String("plan") && held_.size() > 1) held_.pop_back();
        held_.push_back(line);
        return;
    }
    if (!committed_) {
        committed_ = true;
        // The held lines go out before the one that released them, so the record opens with its
        // header and plan.
        for (const QJsonObject& held : held_) {
            if (sink_) sink_(held);
        }
        held_.clear();
    }
    if (sink_) sink_(line);
}

void TestRun::begin(const TestHeader& header) {
    // Needed before the first replan(): applying this line sets the delay unit the plan is worded
    // in, and it becomes the front of held_, which setDelayUnit() rewrites.
    write({{TYPE, QStringLiteral("header")},
           {QStringLiteral("format"), FORMAT},
           {QStringLiteral("tool"), QStringLiteral("ZARVO " ZARVO_VERSION)},
           {QStringLiteral("started"), recordTime(header.started)},
           {QStringLiteral("port"), header.port},
           {QStringLiteral("address"), header.address},
           {QStringLiteral("firmware"), header.firmware},
           {QStringLiteral("modules"), header.modules},
           {QStringLiteral("delayUnit"), header.delayUnit}});
}

bool TestRun::setDelayUnit(const QString& unit, const Image& device, const QDateTime& at) {
    // Once lines have gone to the sink the header there cannot be changed, and before begin()
    // there is none to change.
    if (committed_ || held_.empty()) return false;
    header_.delayUnit = unit;
    // The header is changed in place rather than written again, so the record gets a single header
    // with the chosen unit.
    held_.front().insert(QStringLiteral("delayUnit"), unit);
    // The expectations are worded in the unit: the plan is made again, nothing is reopened.
    points_.clear();
    replan(device, at);
    return true;
}

// Applies without the sink, as these lines are in the record already. Being committed from here
// on, later lines go straight out, and no second header is waited for.
void TestRun::replay(const std::vector<QJsonObject>& lines) {
    for (const QJsonObject& line : lines) apply(line);
    committed_ = true;
}

void TestRun::apply(const QJsonObject& line) {
    // Goes up for each line applied, also for one that changes nothing else.
    ++revision_;
    const QString type = line.value(TYPE).toString();
    const QDateTime at = timeOf(line);
    if (type == QLatin1String("header")) {
        header_.started =
            QDateTime::fromString(line.value(QStringLiteral("started")).toString(), Qt::ISODate);
        header_.port = line.value(QStringLiteral("port")).toString();
        header_.address = line.value(QStringLiteral("address")).toInt();
        header_.firmware = line.value(QStringLiteral("firmware")).toString();
        header_.modules = line.value(QStringLiteral("modules")).toInt();
        header_.delayUnit = line.value(QStringLiteral("delayUnit")).toString();
    } else if (type == QLatin1String("plan")) {
        points_.clear();
        for (const QJsonValue value : line.value(QStringLiteral("points")).toArray()) {
            // A point whose id is not understood is left out of the plan; the others stay.
            if (const std::optional<TestPoint> p = pointFrom(value.toObject()))
                points_.push_back(*p);
        }
        for (const QJsonValue id : line.value(QStringLiteral("reopened")).toArray()) {
            // The observation is cleared but the history stays, so the next verdict still counts
            // as a retest.
            PointStatus& s = status_[id.toString()];
            s.state = PointState::NotChecked;
            s.observedAt = QDateTime();
            s.seen.clear();
            s.measured.reset();
        }
    } else if (type == QLatin1String("observed")) {
        PointStatus& s = status_[line.value(ID).toString()];
        // A point that had failed becomes observed again here, which opens its retest; its earlier
        // verdicts remain in the history.
        s.state = PointState::Observed;
        s.observedAt = at;
        s.seen = line.value(QStringLiteral("seen")).toString();
        const QJsonValue measured = line.value(QStringLiteral("measured"));
        // The key is absent when nothing was measured, and an older measurement must not survive a
        // new observation.
        s.measured =
            measured.isDouble() ? std::optional<double>(measured.toDouble()) : std::nullopt;
    } else if (type == QLatin1String("result")) {
        const std::optional<PointResult> result =
            resultOf(line.value(QStringLiteral("result")).toString());
        if (!result) return;
        PointStatus& s = status_[line.value(ID).toString()];
        s.state = stateOf(*result);
        s.history.push_back({at, *result, line.value(QStringLiteral("comment")).toString(),
                             line.value(QStringLiteral("deficiency")).toString(),
                             line.value(QStringLiteral("retest")).toInt()});
    } else if (type == QLatin1String("start")) {
        // The first start stands until a stop, so pressing start again does not shorten the
        // measured delay.
        if (!startAt_) startAt_ = at;
        // Start and stop clear each other: an output that goes off during a run is not measured
        // from the stop of the run before.
        stopAt_.reset();
    } else if (type == QLatin1String("stop")) {
        startAt_.reset();
        stopAt_ = at;
    }
}

QStringList TestRun::replan(const Image& device, const QDateTime& at) {
    const std::vector<TestPoint> plan = testPlan(device, unitNamed(header_.delayUnit));
    // An unchanged plan writes no line, so replan() can be called repeatedly without filling the
    // record.
    if (!points_.empty() && plan == points_) return {};
    // Nothing is open before the test's first event; after it, and for a plan read back from a
    // record, what the change touched is reopened.
    QStringList reopened =  // not const: returned by move
        points_.empty() || !committed_ ? QStringList() : reopenedPoints(points_, plan);
    QJsonArray points;
    for (const TestPoint& p : plan) points.append(pointJson(p));
    // Applying this line replaces points_, which is why the reopened ids had to be worked out from
    // the old points before it.
    write({{TYPE, QStringLiteral("plan")},
           {AT, recordTime(at)},
           {QStringLiteral("points"), points},
           {QStringLiteral("reopened"), QJsonArray::fromStringList(reopened)}});
    return reopened;
}

// Points into points_, which the next plan line rebuilds, so the pointer must not be kept across
// replan() or setDelayUnit().
const TestPoint* TestRun::point(const QString& id) const {
    for (const TestPoint& p : points_) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

PointStatus TestRun::status(const QString& id) const {
    const auto found = status_.find(id);
    // Looked up with find(), so asking about an unknown id does not add an entry for it.
    return found == status_.end() ? PointStatus{} : found->second;
}

void TestRun::start(StartSource source, const QDateTime& at) {
    if (startAt_) return;  // already running: the first start counts
    write({{TYPE, QStringLiteral("start")},
           {AT, recordTime(at)},
           {QStringLiteral("source"), sourceWord(source)}});
    // The record keeps whole seconds; the delays are measured from the exact time.
    startAt_ = at;
}

void TestRun::stop(const QDateTime& at) {
    write({{TYPE, QStringLiteral("stop")}, {AT, recordTime(at)}});
    // As in start(), the exact time replaces the whole seconds that apply() read from the line.
    stopAt_ = at;
}

void TestRun::runCommandConfirmed(std::uint8_t command, const QDateTime& at) {
    // Any other command neither starts nor stops the clock.
    if (command == CMD_ON) start(StartSource::Command, at);
    if (command == CMD_OFF) stop(at);
}

bool TestRun::changed(const Image& device, const TestPoint& p, QString& seen) const {
    // Needs an earlier image: readAccepted() returns before coming here while there is none.
    // `seen` is filled in whether or not the point was met, so it counts only when the result is
    // true.
    const Image& before = *known_;
    const int k = p.module;
    const auto rose = [&](int reg, std::uint16_t mask) {
        return !bit(before, reg, mask) && bit(device, reg, mask);
    };
    const auto fell = [&](int reg, std::uint16_t mask) {
        return bit(before, reg, mask) && !bit(device, reg, mask);
    };
    switch (p.kind) {
        case PointKind::InputActive:
            seen = QStringLiteral("вкл.");
            // An input that comes on together with its own fault is not taken as working.
            return rose(INPUT_REG(k), INPUT_BIT(p.index)) &&
                   !bit(device, FAULT_REG(k), INPUT_FAULT_BIT(p.index));
        case PointKind::InputInactive:
            seen = QStringLiteral("выкл.");
            return fell(INPUT_REG(k), INPUT_BIT(p.index)) &&
                   !bit(device, FAULT_REG(k), INPUT_FAULT_BIT(p.index));
        case PointKind::OutputOn:
            seen = QStringLiteral("включён");
            return rose(OUTPUT_REG(k), OUTPUT_BIT(p.index));
        case PointKind::OutputOff:
            seen = QStringLiteral("отключён");
            return fell(OUTPUT_REG(k), OUTPUT_BIT(p.index));
        case PointKind::Feedback: {
            // On and without a fault at two reads running: the drive's circuit answered.
            const auto sound = [&](const Image& image) {
                return bit(image, OUTPUT_REG(k), OUTPUT_BIT(p.index)) &&
                       !bit(image, FAULT_REG(k), OUTPUT_FAULT_BIT(p.index));
            };
            seen = QStringLiteral("вкл. без неисправности");
            // No edge is asked for, so this holds at every read while the drive runs well; the
            // state check in observe() keeps it from being recorded each time.
            return sound(before) && sound(device);
        }
        case PointKind::Fault:
            seen = QStringLiteral("неисправность");
            return rose(FAULT_REG(k), OUTPUT_FAULT_BIT(p.index));
        case PointKind::Signal:
            seen = QStringLiteral("вкл.");
            return !signalOn(before, p.index) && signalOn(device, p.index);
        case PointKind::Relay:
            seen = QStringLiteral("вкл.");
            // The summary relays sit in module 0's output register, whatever modules drive them.
            return rose(OUTPUT_REG(0), RELAY_BIT(p.index));
        case PointKind::Norm:
            // Back to "норма" after a fault: the lamp has shown both.
            seen = QStringLiteral("норма после неисправности");
            // The whole register counts: with two faults present, clearing one of them is not yet
            // the norm.
            return registerValue(before, FAULT_REG(k)) != 0 &&
                   registerValue(device, FAULT_REG(k)) == 0;
    }
    return false;
}

void TestRun::observe(const TestPoint& p, const QString& seen, const QDateTime& at,
                      std::optional<double> measured) {
    const PointState state = status(p.id).state;
    const bool output = p.kind == PointKind::OutputOn || p.kind == PointKind::OutputOff;
    // A point decided on is seen again only as its retest after "не годен"; an output not yet
    // decided on takes each new measurement.
    const bool open = state == PointState::NotChecked || state == PointState::Failed ||
                      (state == PointState::Observed && output);
    // An observed input or relay may switch many times more without adding lines; a passed or
    // skipped point stays closed.
    if (!open) return;
    QJsonObject line{{TYPE, QStringLiteral("observed")},
                     {AT, recordTime(at)},
                     {ID, p.id},
                     {QStringLiteral("seen"), seen}};
    // Kept to a tenth of a second: 5.04 is recorded as 5. The state takes the rounded value too,
    // as apply() reads it from this line.
    if (measured) line.insert(QStringLiteral("measured"), std::round(*measured * 10.0) / 10.0);
    write(line);
    // Puts back the exact time after apply() has set it from the line's whole seconds.
    status_[p.id].observedAt = at;
}

void TestRun::readAccepted(const Image& device, const QDateTime& at) {
    // The first image is only the baseline: what is already on when the test begins has not been
    // seen switching.
    if (!known_) {
        known_ = device;
        return;
    }
    const Image& before = *known_;
    // Starts and stops first, so an output that switches at the same read is measured from them.
    for (int i = 0; i < 4; ++i) {
        // Only a signal that has just come on counts; one held on across reads does not start or
        // stop again.
        if (signalOn(before, i) || !signalOn(device, i)) continue;
        if (isStartSignal(i))
            start(StartSource::Signal, at);
        else
            stop(at);
    }
    // The start masks are read only where the map reaches the last module's mask; in a smaller map
    // those registers are not there to read.
    if (mapSizeFor(device).REG_CNT > START_MASK_REG(MODULE_COUNT - 1)) {
        const int modules = plannedModuleCount(device);
        for (int source = 0; source < modules; ++source) {
            // The inputs that came on since the last read, in the five low bits: 00010 before and
            // 00110 now leave 00100.
            const std::uint16_t inputs =
                static_cast<std::uint16_t>(registerValue(device, INPUT_REG(source)) &
                                           ~registerValue(before, INPUT_REG(source)) & 0x1F);
            if (inputs == 0) continue;
            for (int k = 0; k < modules; ++k) {
                // Bit `source` of module k's mask says that the inputs of module `source` start
                // it: for module 2 that is the value 4. Several matches do no harm, as start()
                // ignores all but the first.
                if (bit(device, START_MASK_REG(k), static_cast<std::uint16_t>(1u << source)))
                    start(StartSource::Input, at);
            }
        }
    }
    // observe() writes only "observed" lines, which leave points_ alone, so the loop may go on
    // while they are applied.
    for (const TestPoint& p : points_) {
        QString seen;
        if (!changed(device, p, seen)) continue;
        std::optional<double> measured;
        // Without a known start the output is still observed, just without a measurement. A start
        // at 10:00:00.0 and a read at 10:00:05.2 that shows the output on give 5.2 s.
        if (p.kind == PointKind::OutputOn && startAt_) measured = startAt_->msecsTo(at) / 1000.0;
        if (p.kind == PointKind::OutputOff && stopAt_) measured = stopAt_->msecsTo(at) / 1000.0;
        observe(p, seen, at, measured);
    }
    // Last, because `before` and changed() read the previous image through known_ up to here.
    known_ = device;
}

void TestRun::judge(const QString& id, PointResult result, const QString& comment,
                    const QString& deficiency, const QDateTime& at) {
    QJsonObject line{{TYPE, QStringLiteral("result")},
                     {AT, recordTime(at)},
                     {ID, id},
                     {QStringLiteral("result"), resultWord(result)},
                     {QStringLiteral("comment"), comment},
                     {QStringLiteral("retest"), static_cast<int>(status(id).history.size())}};
    // Written for a failure alone; for the other results apply() reads the missing key as an empty
    // text.
    if (result == PointResult::Fail) line.insert(QStringLiteral("deficiency"), deficiency);
    write(line);
}

void TestRun::left(const QStringList& outputs, const QStringList& commands, const QDateTime& at) {
    // apply() changes no point for this type, so the line is there for the record. Like any line
    // other than header and plan, it also releases the held ones.
    write({{TYPE, QStringLiteral("left")},
           {AT, recordTime(at)},
           {QStringLiteral("outputs"), QJsonArray::fromStringList(outputs)},
           {QStringLiteral("commands"), QJsonArray::fromStringList(commands)}});
}

}  // namespace zarvo
