// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>

#include "image/lamp_color.h"
#include "ui/operator/exchange_messages.h"

namespace zarvo {

class Dialogs;
class Exchange;

extern const char* const NOT_SUPPORTED_TEXT;
extern const char* const RESET_QUESTION_TEXT;
extern const char* const RESTORE_QUESTION_TEXT;

// The command buttons. None talks to the controller: each stores a command value in the
// exchange (or asks it for a module search), and the exchange writes it like any other change.
class OperatorCommands {
public:
    // Puts a colour on `PUSK`.
    using RunLampFn = std::function<void(LampColor color)>;

    OperatorCommands(Exchange& exchange, RunLampFn showRun, Dialogs& dialogs);

    // Run command RUN_CMD_REG: start (CMD_ON) or stop (CMD_OFF); `PUSK` shows the request at once.
    // Refused with NOT_CONNECTED_TEXT while the link is down.
    void GO_BUTClick();
    void ST_BUTClick();
    // Service command SERVICE_CMD_REG, after a confirmation: fire-alarm reset (CMD_ON) or
    // factory restore (CMD_OFF). Both need the link up and a firmware that reports its modules.
    void RES_BUTClick();
    void RESTOREClick();
    // Module search: the panels are fitted again at the next accepted read reply.
    void FINDClick();

    // Told of each command stored (register and value) and each module search asked for,
    // for the journal; empty for none.
    std::function<void(int reg, std::uint8_t value)> commandStored;
    std::function<void()> searchRequested;

private:
    // Shows why a service function cannot run now; true when it can.
    bool serviceAvailable();
    void askAndStoreService(const char* question, unsigned char command);
    // Stores the command, or tells the operator why not; true when stored.
    bool store(int reg, unsigned char value);

    Exchange& exchange_;
    RunLampFn showRun_;
    Dialogs& dialogs_;
};

}  // namespace zarvo
