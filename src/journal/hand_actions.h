// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <set>
#include <utility>

#include "image/register_image.h"

namespace zarvo {

// What the operator did by hand in this run that may leave the system forced: the outputs and
// summary relays switched on (and not off again) by a click, and the commands given.
class HandActions {
public:
    // The operator's change of a setting: the `bits` of register `reg` became those of `value`.
    void settingChanged(int reg, std::uint16_t bits, std::uint16_t value);
    // A command button pressed, by its name ("Пуск").
    void commandGiven(const QString& name) { commands_ << name; }

    // The outputs and relays switched on by hand that the controller reports on in `device`
    // (its first `length` bytes polled): "ГЛОР-МР №1 · Выход 1", "ГЛОР-01 · Реле «Пуск»".
    QStringList stillOn(const Image& device, int length) const;
    const QStringList& commands() const { return commands_; }

private:
    std::set<std::pair<int, std::uint16_t>> on_;  // register and bit
    QStringList commands_;
};

}  // namespace zarvo
