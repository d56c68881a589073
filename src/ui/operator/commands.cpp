// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/operator/commands.h"

#include <utility>

#include "link/exchange.h"
#include "ui/operator/dialogs.h"

namespace zarvo {

const char* const NOT_SUPPORTED_TEXT = "В данной версии прошивки функция не поддерживается!";

OperatorCommands::OperatorCommands(Exchange& exchange, RunLampFn showRun, Dialogs& dialogs)
    : exchange_(exchange), showRun_(std::move(showRun)), dialogs_(dialogs) {}

void OperatorCommands::give(CommandId id) {
    const Command& command = commandOf(id);
    if (command.service && !serviceAvailable()) return;
    // The exchange goes on while the question is open; an OK after the link was lost is
    // refused as a press without the link is.
    if (command.question && !dialogs_.question(QString::fromUtf8(command.question))) return;
    // A command never waits for the link: pressed while it is down, it is refused at once.
    if (!exchange_.storeCommand(command.reg, command.value)) {
        dialogs_.message(MessageKind::Error, QString::fromUtf8(NOT_CONNECTED_TEXT));
        return;
    }
    if (commandStored) commandStored(command.reg, command.value);
    if (command.runLamp) showRun_(*command.runLamp);
}

void OperatorCommands::FINDClick() {
    if (!serviceAvailable()) return;
    exchange_.requestModuleSearch();
    if (searchRequested) searchRequested();
}

bool OperatorCommands::serviceAvailable() {
    if (!exchange_.linkUp()) {
        dialogs_.message(MessageKind::Error, QString::fromUtf8(NOT_CONNECTED_TEXT));
        return false;
    }
    if (moduleCountOf(exchange_.deviceImage()) == 0) {
        dialogs_.message(MessageKind::Information, QString::fromUtf8(NOT_SUPPORTED_TEXT));
        return false;
    }
    return true;
}

}  // namespace zarvo
