// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/commands.h"

#include <QStringList>

namespace zarvo {

const Command* commandOf(int reg, std::uint8_t value) {
    for (const Command& c : COMMANDS) {
        // The header's static check lets each pair of register and value appear in one row only,
        // so the first match is the sole match.
        if (c.reg == reg && c.value == value) return &c;
    }
    return nullptr;
}

std::optional<PressSlot> pressSlotOf(int reg) {
    for (const Command& c : COMMANDS) {
        // Rows that share a register share its slot too, so the first row found answers for all.
        if (c.reg == reg) return c.slot;
    }
    return std::nullopt;
}

QString commandButtonsOf(int reg) {
    QStringList names;
    for (const Command& c : COMMANDS) {
        if (c.reg == reg) names << QStringLiteral("«%1»").arg(QString::fromUtf8(c.caption));
    }
    return names.join(QStringLiteral(" или "));
}

}  // namespace zarvo
