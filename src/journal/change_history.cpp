// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/change_history.h"

#include "config/image_diff.h"
#include "journal/journal_entry.h"

namespace zarvo {

// Both values are cut down to `bits` before comparing, so neighbouring bits of the register play
// no part. With 300 held, committing 120 records 300 → 120; committing 200 while 300 is still held
// rewrites that entry to 300 → 200; committing 300 then removes it and returns nothing.
std::optional<SettingChange> ChangeHistory::committed(int reg, std::uint16_t bits,
                                                      std::uint16_t value, const Image& device) {
    const std::uint16_t held = registerValue(device, reg) & bits;
    const std::uint16_t wanted = value & bits;
    // Only the newest entry can be merged. Once the controller holds 120, an entry whose `before`
    // is 300 no longer matches, so the next commit starts an entry of its own.
    const bool sameAsLast = !changes_.empty() && changes_.back().reg == reg &&
                            changes_.back().bits == bits && changes_.back().before == held;
    if (wanted == held) {
        // Back to what the controller holds before it took the last change: nothing changed.
        if (sameAsLast) changes_.pop_back();
        return std::nullopt;
    }
    if (sameAsLast) {
        changes_.back().after = wanted;
        return changes_.back();
    }
    changes_.push_back({reg, bits, held, wanted});
    if (changes_.size() > DEPTH) changes_.erase(changes_.begin());
    return changes_.back();
}

std::optional<SettingChange> ChangeHistory::takeLast() {
    if (changes_.empty()) return std::nullopt;
    // Copied before the pop, which would leave a reference to the element dangling.
    const SettingChange last = changes_.back();
    changes_.pop_back();
    return last;
}

Image withChange(Image image, int reg, std::uint16_t bits, std::uint16_t value) {
    const std::uint16_t old = registerValue(image, reg);
    // Bits outside the mask keep their old state: old 0x00F0, bits 0x000F and value 0x1234 give
    // 0x00F4.
    setRegisterValue(image, reg, static_cast<std::uint16_t>((old & ~bits) | (value & bits)));
    return image;
}

QStringList changeSentences(int reg, std::uint16_t bits, const Image& before, const Image& after) {
    QStringList sentences;
    for (const FieldDifference& d : fieldDifferences(reg, bits, before, after))
        sentences << entrySentence(d.module, d.caption, d.before, d.after);
    // Reached when no field accounts for the difference; equal masked values still give an empty
    // list.
    if (sentences.isEmpty() &&
        (registerValue(before, reg) & bits) != (registerValue(after, reg) & bits))
        sentences << entrySentence(NO_MODULE, QStringLiteral("рег. %1").arg(reg),
                                   QString::number(registerValue(before, reg)),
                                   QString::number(registerValue(after, reg)));
    return sentences;
}

}  // namespace zarvo
