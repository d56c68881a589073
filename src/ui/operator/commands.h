// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>

#include "image/commands.h"
#include "image/lamp_color.h"
#include "ui/operator/exchange_messages.h"

namespace zarvo {

class Dialogs;
class Exchange;

extern const char* const NOT_SUPPORTED_TEXT;

// The command buttons. None talks to the controller: each stores a command value in the
// exchange (or asks it for a module search), and the exchange writes it like any other change.
class OperatorCommands {
public:
    // Puts a colour on `PUSK`.
    using RunLampFn = std::function<void(LampColor color)>;

    OperatorCommands(Exchange& exchange, RunLampFn showRun, Dialogs& dialogs);

    // A command of the table, on its terms: a service function needs the link up and a firmware
    // that reports its modules, a question is asked first, a command the exchange refuses
    // (no link) is refused with NOT_CONNECTED_TEXT, and `PUSK` shows the request at once where
    // the command says so.
    void give(CommandId id);
    void GO_BUTClick() { give(CommandId::Start); }
    void ST_BUTClick() { give(CommandId::Stop); }
    void RES_BUTClick() { give(CommandId::FireAlarmReset); }
    void RESTOREClick() { give(CommandId::FactoryRestore); }
    // Module search: the panels are fitted again at the next accepted read reply.
    void FINDClick();

    // Told of each command stored (register and value) and each module search asked for,
    // for the journal; empty for none.
    std::function<void(int reg, std::uint8_t value)> commandStored;
    std::function<void()> searchRequested;

private:
    // Shows why a service function cannot run now; true when it can.
    bool serviceAvailable();

    Exchange& exchange_;
    RunLampFn showRun_;
    Dialogs& dialogs_;
};

}  // namespace zarvo
