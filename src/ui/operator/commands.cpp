// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/operator/commands.h"

#include <utility>

#include "link/exchange.h"
#include "ui/operator/dialogs.h"

namespace zarvo {

const char* const NOT_SUPPORTED_TEXT = "В данной версии прошивки функция не поддерживается!";
const char* const RESET_QUESTION_TEXT = "Сброс сигнала ПОЖАР! Продолжить?";
const char* const RESTORE_QUESTION_TEXT = "Восстановление заводских настроек ГЛОР! Продолжить?";

OperatorCommands::OperatorCommands(Exchange& exchange, RunLampFn showRun, Dialogs& dialogs)
    : exchange_(exchange), showRun_(std::move(showRun)), dialogs_(dialogs) {}

void OperatorCommands::GO_BUTClick() {
    if (store(RUN_CMD_REG, CMD_ON)) showRun_(LampColor::Red);
}

void OperatorCommands::ST_BUTClick() {
    if (store(RUN_CMD_REG, CMD_OFF)) showRun_(LampColor::Green);
}

void OperatorCommands::RES_BUTClick() {
    askAndStoreService(RESET_QUESTION_TEXT, CMD_ON);
}

void OperatorCommands::RESTOREClick() {
    askAndStoreService(RESTORE_QUESTION_TEXT, CMD_OFF);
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

void OperatorCommands::askAndStoreService(const char* question, unsigned char command) {
    if (!serviceAvailable()) return;
    // The exchange goes on while the question is open; an OK after the link was lost is
    // refused as a press without the link is.
    if (!dialogs_.question(QString::fromUtf8(question))) return;
    store(SERVICE_CMD_REG, command);
}

bool OperatorCommands::store(int reg, unsigned char value) {
    // A command never waits for the link: pressed while it is down, it is refused at once.
    if (!exchange_.storeCommand(reg, value)) {
        dialogs_.message(MessageKind::Error, QString::fromUtf8(NOT_CONNECTED_TEXT));
        return false;
    }
    if (commandStored) commandStored(reg, value);
    return true;
}

}  // namespace zarvo
