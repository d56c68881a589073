/*
 * Routes the clicks of the panel's buttons to two handler objects it owns, one for the exchange
 * commands and one for the configuration files, both built on the same exchange and dialogs.
 */
#include "ui/operator_buttons.h"

#include "ui/control_panel.h"

namespace zarvo {

OperatorButtons::OperatorButtons(ControlPanel& panel, Exchange& exchange, Dialogs& dialogs,
                                 QObject* parent)
    : QObject(parent), commands(exchange, *panel.PUSK, dialogs), config(exchange, dialogs) {
    // Passing this as the context ends the connections with this object, so no handler runs on a
    // destroyed commands or config.
    const auto on = [this](QPushButton* button, auto handler) {
        connect(button, &QPushButton::clicked, this, handler);
    };
    on(panel.GO_BUT, [this] { commands.GO_BUTClick(); });
    on(panel.ST_BUT, [this] { commands.ST_BUTClick(); });
    on(panel.RES_BUT, [this] { commands.RES_BUTClick(); });
    on(panel.RESTORE, [this] { commands.RESTOREClick(); });
    on(panel.FIND, [this] { commands.FINDClick(); });
    on(panel.SAVE_CFG, [this] { config.SAVE_CFGClick(); });
    on(panel.LOAD_CFG, [this] { config.LOAD_CFGClick(); });
}

}  // namespace zarvo
