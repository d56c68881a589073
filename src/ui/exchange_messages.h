#pragma once

#include <QString>

#include "link/exchange_event.h"
#include "ui/dialogs.h"

namespace zarvo {

extern const char* const PORT_ERROR_TEXT;
extern const char* const UPLOAD_DONE_TEXT;

// A box for the operator: its kind, text and informative text (empty for none).
struct OperatorMessage {
    MessageKind kind;
    QString text;
    QString informative;
};

// How the window words what the exchange reports.
OperatorMessage messageFor(const ExchangeEvent& event);

}  // namespace zarvo
