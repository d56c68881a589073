// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "image/lamp_color.h"
#include "image/register_image.h"
#include "image/register_map.h"

namespace zarvo {

// The operator's commands: each is a value stored into the low byte of a command register,
// given by one button of "Команды". The buttons, the exchange's press slots, the journal, the
// test record and the exchange's messages read this one table; the register map's
// isCommandRegister, by which files, uploads and zarvoctl leave the command registers alone,
// is held to it below.
enum class CommandId { Start, Stop, FireAlarmReset, FactoryRestore };

// The exchange keeps one press per command register: a press there is written once, and a
// second command for the same register before the write replaces the first.
enum class PressSlot { Run, Service };
inline constexpr std::array<PressSlot, 2> PRESS_SLOTS{PressSlot::Run, PressSlot::Service};

struct Command {
    CommandId id;
    const char* button;  // the button's object name: "GO_BUT"
    int reg;             // RUN_CMD_REG or SERVICE_CMD_REG
    std::uint8_t value;  // into the register's low byte: CMD_ON or CMD_OFF
    PressSlot slot;
    const char* caption;   // the button's caption, and the command's name in the test record
    const char* hint;      // the button's tool tip, and the words the journal names it by
    const char* question;  // asked with OK and Cancel before the command is stored; null: none
    // A service function: refused without the link before its question is asked, and refused
    // on a firmware that reports no modules.
    bool service;
    // May be stored while the link is down. None may: a command that reaches a fire controller
    // long after it was pressed is a hazard.
    bool withoutLink;
    std::optional<LampColor> runLamp;  // `PUSK` shows the request at once; none: left as it is
};

inline constexpr char RESET_QUESTION_TEXT[] = "Сброс сигнала ПОЖАР! Продолжить?";
inline constexpr char RESTORE_QUESTION_TEXT[] =
    "Восстановление заводских настроек ГЛОР! Продолжить?";

inline constexpr std::array<Command, 4> COMMANDS{{
    {CommandId::Start, "GO_BUT", RUN_CMD_REG, CMD_ON, PressSlot::Run, "Пуск", "Ком. сигнал ПУСК",
     nullptr, false, false, LampColor::Red},
    {CommandId::Stop, "ST_BUT", RUN_CMD_REG, CMD_OFF, PressSlot::Run, "Останов",
     "Ком. сигнал ОСТАНОВ", nullptr, false, false, LampColor::Green},
    {CommandId::FireAlarmReset, "RES_BUT", SERVICE_CMD_REG, CMD_ON, PressSlot::Service, "Сброс",
     "Сброс сигнала ПОЖАР", RESET_QUESTION_TEXT, true, false, std::nullopt},
    {CommandId::FactoryRestore, "RESTORE", SERVICE_CMD_REG, CMD_OFF, PressSlot::Service,
     "Восст. зав. настр.", "Восстановление заводских настроек ГЛОР", RESTORE_QUESTION_TEXT, true,
     false, std::nullopt},
}};

// The row of `id`.
constexpr const Command& commandOf(CommandId id) {
    return COMMANDS[static_cast<std::size_t>(id)];
}
// The register whose commands share `slot`.
constexpr int registerOf(PressSlot slot) {
    for (const Command& c : COMMANDS) {
        if (c.slot == slot) return c.reg;
    }
    return -1;
}
// The command that stores `value` into `reg`; null when that pair is no command.
const Command* commandOf(int reg, std::uint8_t value);
// The press slot of command register `reg`; none for a register that carries no command.
std::optional<PressSlot> pressSlotOf(int reg);
// The buttons that give commands through `reg`, for a message about a command of that
// register: "«Пуск» или «Останов»".
QString commandButtonsOf(int reg);

// The module search: a button beside the commands that writes nothing; it asks the exchange to
// fit the module panels again, on the service functions' terms.
struct ModuleSearchButton {
    const char* button;
    const char* caption;
    const char* hint;  // the tool tip, and the journal's words
};
inline constexpr ModuleSearchButton MODULE_SEARCH{"FIND", "@", "Определение подключенных модулей"};

// Each row sits at its id; every row's register carries commands, each register in one slot of
// its own, no two rows store the same value into the same register, and every command register
// has a row: the table and the register map agree.
constexpr bool tableMatchesTheMap() {
    for (std::size_t i = 0; i < COMMANDS.size(); ++i) {
        const Command& c = COMMANDS[i];
        if (static_cast<std::size_t>(c.id) != i || !isCommandRegister(c.reg)) return false;
        for (const Command& other : COMMANDS) {
            if ((other.reg == c.reg) != (other.slot == c.slot)) return false;
            if (&other != &c && other.reg == c.reg && other.value == c.value) return false;
        }
    }
    for (int reg = 0; reg < IMAGE_SIZE / 2; ++reg) {
        if (!isCommandRegister(reg)) continue;
        bool found = false;
        for (const Command& c : COMMANDS) found = found || c.reg == reg;
        if (!found) return false;
    }
    for (std::size_t i = 0; i < PRESS_SLOTS.size(); ++i) {
        if (static_cast<std::size_t>(PRESS_SLOTS[i]) != i || registerOf(PRESS_SLOTS[i]) < 0)
            return false;
    }
    return true;
}
static_assert(tableMatchesTheMap());

}  // namespace zarvo
