// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "image/register_image.h"

namespace zarvo {

// One change the operator made to a setting: the `bits` of register `reg` went from `before`
// (what the controller held when the change was made) to `after`.
struct SettingChange {
    int reg = 0;
    std::uint16_t bits = 0;
    std::uint16_t before = 0;
    std::uint16_t after = 0;
};

// The operator's changes of settings, newest last, so that each can be taken back in turn.
// A change is recorded with the value the controller held at that moment; a second change of
// the same bits before the controller has taken the first is one change from what it held.
class ChangeHistory {
public:
    // Changes kept; older ones are forgotten.
    static constexpr std::size_t DEPTH = 100;

    // The operator committed `value` into the `bits` of `reg` while the controller held
    // `device`. The change as recorded, or nothing when it leaves the controller's value as it
    // is (and then a change of the same bits still waiting is no change any more).
    std::optional<SettingChange> committed(int reg, std::uint16_t bits, std::uint16_t value,
                                           const Image& device);
    // The newest change, taken off the history; nothing when there is none.
    std::optional<SettingChange> takeLast();
    bool isEmpty() const { return changes_.empty(); }
    std::size_t size() const { return changes_.size(); }

private:
    std::vector<SettingChange> changes_;
};

// `image` with the change's bits set to `value`.
Image withChange(Image image, int reg, std::uint16_t bits, std::uint16_t value);

// The change in the journal's words, one sentence per field it touches:
// "ГЛОР-01 · Задержка вкл. 1: 300 → 120"; a register no field names as "рег. 93: 0 → 5".
QStringList changeSentences(int reg, std::uint16_t bits, const Image& before, const Image& after);

}  // namespace zarvo
