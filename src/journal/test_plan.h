// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "image/register_image.h"

namespace zarvo {

// What a test point watches in the controller's image.
enum class PointKind {
    InputActive,    // input `index` (0..4) seen switching on
    InputInactive,  // ... and off
    OutputOn,       // output `index` (0, 1) switching on after a start
    OutputOff,      // ... and off after a stop
    Feedback,       // the drive of output `index` answering: on, and no fault, two reads running
    Fault,          // the fault of output `index` reported
    Signal,         // the master unit's command-signal input `index` (0..3: CS1, CS2, CU1, CU2)
    Relay,          // summary relay `index` (0..3) switching on
    Norm,  // the module's "Норма/Неисправность" lamp back at "норма" after a fault
};

// The unit the controller counts its delays in, and how long it is.
struct DelayUnit {
    QString name;  // "с"
    double seconds = 1.0;
};
// The units the engineer may pick, seconds first (the default).
const std::vector<DelayUnit>& delayUnits();

// One thing the engineer makes the controller do and sees it answer.
struct TestPoint {
    QString id;  // "m1.out1.on": stable across runs and plans, see testPointId
    PointKind kind;
    int module;     // 0..9
    int index;      // of the input, output, command signal or relay
    QString group;  // "Входы", "Выходы", "Приводы", "Командные сигналы", "Реле", "Состояние"
    QString text;  // "Выход 1 включается после пуска", in the window's captions
    QString expected;     // "включён через 5 с"
    int configured = -1;  // OutputOn/OutputOff: the configured delay in units; -1 for the others

    bool hasDelay() const { return configured >= 0; }
    friend bool operator==(const TestPoint& a, const TestPoint& b) {
        return a.id == b.id && a.kind == b.kind && a.text == b.text && a.expected == b.expected &&
               a.configured == b.configured;
    }
};

QString testPointId(PointKind kind, int module, int index);

// The modules the controller reports: 0 .. count-1 of its module count (the master unit alone
// when it reports none, every module for ten and more).
int plannedModuleCount(const Image& device);

// The test points of a controller with the settings of `device`, module by module in the
// window's order: the inputs; the outputs in use (output 2 with two drives) on and off, with
// their delays; the drives' feedback and faults where drives are monitored; the master unit's
// command signals; the summary relays the planned modules take part in; the module's state.
// A module of drive type 0 (not used) has no outputs.
std::vector<TestPoint> testPlan(const Image& device, const DelayUnit& unit);

// The points of `after` that are new or whose expectation differs from `before`: a change of
// the settings reopens them.
QStringList reopenedPoints(const std::vector<TestPoint>& before,
                           const std::vector<TestPoint>& after);

}  // namespace zarvo
