// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include "ui/operator/commands.h"
#include "ui/operator/config_actions.h"

namespace zarvo {

class ControlPanel;

// The handlers of the control panel's command and configuration buttons, connected to the
// buttons' clicks for as long as this object lives.
class OperatorButtons : public QObject {
    Q_OBJECT
public:
    OperatorButtons(ControlPanel& panel, Exchange& exchange, Dialogs& dialogs,
                    QObject* parent = nullptr);

    OperatorCommands commands;
    ConfigActions config;
};

}  // namespace zarvo
