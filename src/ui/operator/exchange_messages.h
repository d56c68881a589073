// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "link/exchange_event.h"
#include "ui/operator/dialogs.h"

namespace zarvo {

// The port error box's text; the box closes by itself once the port is back.
// A command given without the link, or dropped when the link went down.
extern const char* const NOT_CONNECTED_TEXT;
extern const char* const PORT_ERROR_TEXT;
// The port error box's informative text: the port is reopened without a restart.
extern const char* const PORT_REOPEN_TEXT;
extern const char* const UPLOAD_DONE_TEXT;

// A box for the operator: its kind, text and informative text (empty for none).
struct OperatorMessage {
    MessageKind kind;
    QString text;
    QString informative;
};

// The port and the reason of a PortFailed event, as "/dev/ttyUSB0: нет прав на порт ...", or
// the reason alone when it is a sentence that names the port itself ("Порт /dev/ttyUSB0 занят
// другой программой"); empty when the event names neither.
QString portFailureLine(const ExchangeEvent& event);

// How the window words what the exchange reports.
OperatorMessage messageFor(const ExchangeEvent& event);

}  // namespace zarvo
