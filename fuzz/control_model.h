// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "image/register_image.h"
#include "image/register_map.h"

namespace zarvo::fuzz {

// What each check box, radio button and mask box of the window shows for a controller's
// registers, written down from the register map and the controls' names alone: the fuzz
// oracle's own reading, apart from the field table and the bindings it checks.
struct ControlState {
    QString name;  // the control's object name
    // 1 checked, 0 not, for these registers; -1 when the value is none the control can show
    // (a radio group then keeps what it showed before).
    std::function<int(const Image& regs)> shown;
    bool mask;  // in the masks, polled with the long map only
};

// The register a control of the window stands for, by its object name; -1 for none.
inline int registerOfControl(const QString& name) {
    const int bar = name.lastIndexOf(QLatin1Char('_'));
    const QString base = bar < 0 ? name : name.left(bar);
    const int k = bar < 0 ? 0 : name.mid(bar + 1).toInt();
    const auto is = [&base](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (base == QLatin1String(n)) return true;
        return false;
    };
    if (bar >= 0) {
        if (is({"Ut", "Cd", "O1", "O2", "O3", "O4", "ONE", "TWO", "R", "NZ", "NO"}))
            return CONFIG_REG(k);
        if (is({"TD1"})) return DELAY_ON_1(k);
        if (is({"TP1"})) return DELAY_OFF_1(k);
        if (is({"TD2"})) return DELAY_ON_2(k);
        if (is({"TP2"})) return DELAY_OFF_2(k);
        if (is({"OUT1", "OUT2"})) return OUTPUT_REG(k);
        if (base.size() == 4 && base.startsWith(QLatin1String("FIN"))) return START_MASK_REG(k);
        if (base.size() == 4 && base.startsWith(QLatin1String("BIN"))) return BLOCK_MASK_REG(k);
        return -1;
    }
    if (is({"CSR", "CSNZ", "CSNO"})) return CONFIG_REG(0);
    if (is({"RELAY1", "RELAY2", "RELAY3", "RELAY4"})) return OUTPUT_REG(0);
    if (is({"NOPAR", "ODD", "EVEN"})) return NET_PARITY_REG;
    if (is({"ADR"})) return NET_ADDRESS_REG;
    if (is({"SPD"})) return NET_SPEED_REG;
    if (is({"DEL"})) return NET_TIMEOUT_REG;
    if (is({"PANEL"})) return PANEL_REG;
    return -1;
}

inline std::vector<ControlState> controlStates() {
    std::vector<ControlState> states;
    const auto bitSet = [](int reg, std::uint16_t bit) {
        return [reg, bit](const Image& r) { return int((registerValue(r, reg) & bit) != 0); };
    };
    const auto bitClear = [](int reg, std::uint16_t bit) {
        return [reg, bit](const Image& r) { return int((registerValue(r, reg) & bit) == 0); };
    };
    // A radio group of three: buttons for the values 0, 1 and 2 of the bits.
    const auto field = [](int reg, std::uint16_t bits, int shift, int value) {
        return [=](const Image& r) {
            const int held = (registerValue(r, reg) & bits) >> shift;
            return held > 2 ? -1 : int(held == value);
        };
    };
    const auto suffix = [](int k) { return QStringLiteral("_%1").arg(k); };
    for (int k = 0; k < MODULE_COUNT; ++k) {
        const int config = CONFIG_REG(k);
        // "Контроль приводов" and the summary-relay options are on where their "off" bit is clear.
        states.push_back(
            {QStringLiteral("Cd") + suffix(k), bitClear(config, MONITORING_OFF_BIT), false});
        for (int i = 0; i < 4; ++i)
            states.push_back({QStringLiteral("O%1").arg(i + 1) + suffix(k),
                              bitClear(config, RELAY_OPTION_OFF_BIT(i)), false});
        states.push_back(
            {QStringLiteral("ONE") + suffix(k), bitClear(config, TWO_DRIVES_BIT), false});
        states.push_back(
            {QStringLiteral("TWO") + suffix(k), bitSet(config, TWO_DRIVES_BIT), false});
        const char* const contacts[] = {"R", "NZ", "NO"};
        for (int v = 0; v < 3; ++v)
            states.push_back({QString::fromLatin1(contacts[v]) + suffix(k),
                              field(config, CONTACT_MODE_BITS, 8, v), false});
        // Box j of a mask is module j; the start mask's box 10 (named A) the command input.
        for (int j = 0; j < 11; ++j) {
            const QChar box = j < 10 ? QChar(u'0' + j) : QChar(u'A');
            states.push_back({QStringLiteral("FIN") + box + suffix(k),
                              bitSet(START_MASK_REG(k), static_cast<std::uint16_t>(1u << j)),
                              true});
            if (j < 10)
                states.push_back({QStringLiteral("BIN") + box + suffix(k),
                                  bitSet(BLOCK_MASK_REG(k), static_cast<std::uint16_t>(1u << j)),
                                  true});
        }
    }
    const char* const modes[] = {"CSR", "CSNZ", "CSNO"};
    for (int v = 0; v < 3; ++v)
        states.push_back(
            {QString::fromLatin1(modes[v]), field(CONFIG_REG(0), COMMAND_MODE_BITS, 14, v), false});
    const char* const parities[] = {"NOPAR", "ODD", "EVEN"};
    for (int v = 0; v < 3; ++v)
        states.push_back(
            {QString::fromLatin1(parities[v]), field(NET_PARITY_REG, 0xFFFF, 0, v), false});
    return states;
}

}  // namespace zarvo::fuzz
