// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/image_diff.h"

#include "image/field_captions.h"
#include "image/field_codec.h"
#include "image/field_table.h"
#include "image/register_map.h"

namespace zarvo {

// Compares two register images and turns their differences into a write plan and into readable
// text. uploadPlan works on raw register values and sorts each difference by whether the held
// image's map reaches it. writeLines takes one planned write and asks fieldDifferences for the
// fields that read differently, so the same two images must be passed to both steps.
UploadPlan uploadPlan(const Image& held, const Image& loaded) {
    UploadPlan plan{mapSizeFor(held), {}, {}};
    for (int reg = 0; reg < MAP_116.REG_CNT; ++reg) {
        if (!isWritable(reg) || isCommandRegister(reg)) continue;
        const std::uint16_t from = registerValue(held, reg);
        const std::uint16_t to = registerValue(loaded, reg);
        if (from == to) continue;
        if (reg < plan.map.REG_CNT) {
            plan.writes.push_back({reg, from, to});
        } else {
            plan.unwritten.push_back(reg);
        }
    }
    return plan;
}

// Walks the whole field table, so the results follow table order, and a register that no field
// describes gives an empty list.
std::vector<FieldDifference> fieldDifferences(int reg, std::uint16_t bits, const Image& before,
                                              const Image& after) {
    std::vector<FieldDifference> found;
    for (const FieldDesc& f : fieldTable()) {
        if (f.reg != reg || (f.mask & bits) == 0) continue;
        const QString was = valueWords(f, before);
        const QString now = valueWords(f, after);
        // Words are compared, not bits: raw values that differ but read alike add nothing here.
        if (was != now) found.push_back({f.module, wordsOf(f).caption, was, now});
    }
    return found;
}

namespace {

// The prefix is joined after toUpper, so its "x" stays small: 10 becomes "0x000A".
QString hex(std::uint16_t value) {
    return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(4, u'0');
}

}  // namespace

QStringList writeLines(const RegisterWrite& write, const Image& held, const Image& loaded) {
    const QString where = QStringLiteral("рег. %1").arg(write.reg);
    QStringList lines;
    // The full mask 0xFFFF lets every field of the register through.
    for (const FieldDifference& d : fieldDifferences(write.reg, 0xFFFF, held, loaded)) {
        lines << QStringLiteral("%1 · %2 · %3: %4 → %5")
                     .arg(where, moduleName(d.module), d.caption, d.before, d.after);
    }
    if (lines.isEmpty())
        lines << QStringLiteral("%1: %2 → %3").arg(where, hex(write.from), hex(write.to));
    return lines;
}

QString firmwareWarning(const Image& held, const Image& loaded) {
    const std::uint16_t controller = registerValue(held, FIRMWARE_REG);
    const std::uint16_t file = registerValue(loaded, FIRMWARE_REG);
    if (controller == file) return {};
    return QStringLiteral("файл сохранён с прошивкой %1, контроллер сообщает %2")
        .arg(versionText(file), versionText(controller));
}

}  // namespace zarvo
