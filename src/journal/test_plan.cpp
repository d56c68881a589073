// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/test_plan.h"

#include <algorithm>

#include "image/field_captions.h"
#include "image/field_codec.h"
#include "image/list_items.h"

namespace zarvo {

namespace {

// Turns the settings in a device image into the ordered list of points to be tested, and compares
// two such lists. testPlan() has a PlanBuilder walk the planned modules; the registers decide
// which outputs, drives and relays get points, and each point is given its group, its text, the
// expected answer and an id from testPointId(). The id ties a point to its results when the plan
// is made again, so reopenedPoints() can tell which points a change of settings has touched.
const QString INPUTS = QStringLiteral("Входы");
const QString OUTPUTS = QStringLiteral("Выходы");
const QString DRIVES = QStringLiteral("Приводы");
const QString SIGNALS = QStringLiteral("Командные сигналы");
const QString RELAYS = QStringLiteral("Реле");
const QString STATE = QStringLiteral("Состояние");

// The position here is the `index` of a Signal point, so the order must stay that of the signal
// bits the test run reads.
const FieldId SIGNAL_FIELDS[] = {FieldId::CS1, FieldId::CS2, FieldId::CU1, FieldId::CU2};

QString caption(FieldId id, int module) {
    return wordsOf(fieldOf(id, module)).caption;
}

// "5 с", "50 × 0,1 с", "2 мин".
QString delayText(int units, const DelayUnit& unit) {
    // A unit whose name begins with a digit is itself a number: 50 of "0,1 с" needs the
    // multiplication sign, or the two numbers would run together.
    const bool scaled = !unit.name.isEmpty() && unit.name[0].isDigit();
    return scaled ? QStringLiteral("%1 × %2").arg(units).arg(unit.name)
                  : QStringLiteral("%1 %2").arg(units).arg(unit.name);
}

bool drivesMonitored(const Image& device, int k) {
    return isCheckedIn(device, fieldOf(FieldId::Cd, k));
}

int outputsInUse(const Image& device, int k) {
    // Drive type 0 comes first: the two-drives bit may still be set in a module that is not used.
    if (driveTypeCodeOf(device, k) == 0) return 0;
    return (registerValue(device, CONFIG_REG(k)) & TWO_DRIVES_BIT) != 0 ? 2 : 1;
}

// Keeps references to the image and the unit, so both must outlive it; testPlan() uses it within a
// single expression.
class PlanBuilder {
public:
    PlanBuilder(const Image& device, const DelayUnit& unit) : device_(device), unit_(unit) {}

    std::vector<TestPoint> build() {
        const int modules = plannedModuleCount(device_);
        // The relays are gathered over all modules before any point is made: their points stand
        // under module 0, yet a later module may be the one that uses a relay.
        std::array<bool, 4> relayUsed{};
        for (int k = 0; k < modules; ++k) {
            for (int r = 0; r < 4; ++r) {
                if (isCheckedIn(device_, fieldOf(familyMember(FieldId::O1, r), k)))
                    relayUsed[static_cast<std::size_t>(r)] = true;
            }
        }
        for (int k = 0; k < modules; ++k) {
            module(k);
            // The command signals and summary relays belong to the master unit, so they come once,
            // between module 0's own points and its state.
            if (k == 0) masterUnit(relayUsed);
            add(PointKind::Norm, k, 0, STATE, caption(FieldId::STATE, k),
                QStringLiteral("неисправность, затем норма"));
        }
        // The points are moved out, so a builder serves for one build.
        return std::move(points_);
    }

private:
    void module(int k) {
        // Every module gets its five inputs, also one of drive type 0, which has no outputs.
        for (int i = 0; i < 5; ++i) {
            const QString in = caption(familyMember(FieldId::IN1, i), k);
            add(PointKind::InputActive, k, i, INPUTS, in + QStringLiteral(" срабатывает"),
                QStringLiteral("вкл."));
            add(PointKind::InputInactive, k, i, INPUTS, in + QStringLiteral(" возвращается"),
                QStringLiteral("выкл."));
        }
        const int outputs = outputsInUse(device_, k);
        for (int j = 0; j < outputs; ++j) {
            const QString out = caption(familyMember(FieldId::OUT1, j), k);
            // The raw count of units goes into the point beside its wording, so a measured delay
            // can be compared with it later.
            const int on = registerValue(device_, DELAY_ON(k, j));
            const int off = registerValue(device_, DELAY_OFF(k, j));
            add(PointKind::OutputOn, k, j, OUTPUTS, out + QStringLiteral(" включается после пуска"),
                QStringLiteral("включён через ") + delayText(on, unit_), on);
            add(PointKind::OutputOff, k, j, OUTPUTS,
                out + QStringLiteral(" отключается после останова"),
                QStringLiteral("отключён через ") + delayText(off, unit_), off);
        }
        // Without monitoring there is no drive answer to see, so the feedback and fault points are
        // left out.
        if (!drivesMonitored(device_, k)) return;
        for (int j = 0; j < outputs; ++j) {
            const QString out = caption(familyMember(FieldId::OUT1, j), k);
            add(PointKind::Feedback, k, j, DRIVES, out + QStringLiteral(": ответ привода"),
                QStringLiteral("вкл. без неисправности"));
            add(PointKind::Fault, k, j, DRIVES, out + QStringLiteral(": неисправность привода"),
                QStringLiteral("неисправность"));
        }
    }

    void masterUnit(const std::array<bool, 4>& relayUsed) {
        for (int i = 0; i < 4; ++i) {
            add(PointKind::Signal, 0, i, SIGNALS, caption(SIGNAL_FIELDS[i], 0),
                QStringLiteral("вкл."));
        }
        for (int r = 0; r < 4; ++r) {
            // A relay that no planned module takes part in gets no point.
            if (!relayUsed[static_cast<std::size_t>(r)]) continue;
            add(PointKind::Relay, 0, r, RELAYS, caption(familyMember(FieldId::RELAY1, r), 0),
                QStringLiteral("вкл."));
        }
    }

    // Without `configured` the point keeps -1 and hasDelay() is false; a configured delay of 0
    // still counts as a delay.
    void add(PointKind kind, int k, int index, const QString& group, const QString& text,
             const QString& expected, int configured = -1) {
        points_.push_back(
            {testPointId(kind, k, index), kind, k, index, group, text, expected, configured});
    }

    const Image& device_;
    const DelayUnit& unit_;
    std::vector<TestPoint> points_;
};

}  // namespace

const std::vector<DelayUnit>& delayUnits() {
    static const std::vector<DelayUnit> units{
        {QStringLiteral("с"), 1.0}, {QStringLiteral("0,1 с"), 0.1}, {QStringLiteral("мин"), 60.0}};
    return units;
}

QString testPointId(PointKind kind, int module, int index) {
    const QString m = QStringLiteral("m%1.").arg(module);
    // The module stays counted from 0 and the index is written from 1: module 1, index 0 of
    // OutputOn gives "m1.out1.on". Records are read back by this form, so a change here must be
    // matched in the pattern of pointFrom().
    const int n = index + 1;
    switch (kind) {
        case PointKind::InputActive:
            return m + QStringLiteral("in%1.active").arg(n);
        case PointKind::InputInactive:
            return m + QStringLiteral("in%1.inactive").arg(n);
        case PointKind::OutputOn:
            return m + QStringLiteral("out%1.on").arg(n);
        case PointKind::OutputOff:
            return m + QStringLiteral("out%1.off").arg(n);
        case PointKind::Feedback:
            return m + QStringLiteral("feedback%1").arg(n);
        case PointKind::Fault:
            return m + QStringLiteral("fault%1").arg(n);
        case PointKind::Signal:
            return m + QStringLiteral("signal%1").arg(n);
        case PointKind::Relay:
            return m + QStringLiteral("relay%1").arg(n);
        case PointKind::Norm:
            return m + QStringLiteral("norm");
    }
    return {};
}

int plannedModuleCount(const Image& device) {
    // A count of 0 still plans the master unit, and a count above MODULE_COUNT is cut to it, so
    // the loops never ask for a module past the last.
    return std::clamp(moduleCountOf(device), 1, MODULE_COUNT);
}

std::vector<TestPoint> testPlan(const Image& device, const DelayUnit& unit) {
    return PlanBuilder(device, unit).build();
}

QStringList reopenedPoints(const std::vector<TestPoint>& before,
                           const std::vector<TestPoint>& after) {
    QStringList reopened;
    for (const TestPoint& point : after) {
        // The comparison takes in the wording and the delay: a delay changed from 5 to 8 units
        // reopens that output's point. A point that is gone from `after` is not reported.
        const auto same = std::find(before.begin(), before.end(), point);
        if (same == before.end()) reopened << point.id;
    }
    return reopened;
}

}  // namespace zarvo
