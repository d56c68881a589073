// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/operator_buttons.h"

#include "ui/window/control_panel.h"

namespace zarvo {

// Routes the control panel's clicks to `commands` and `config`, which do the work. The run lamp is
// set through a callback that holds the panel by reference, so the panel has to outlive the use of
// `commands`.
OperatorButtons::OperatorButtons(ControlPanel& panel, Exchange& exchange, Dialogs& dialogs,
                                 QObject* parent)
    : QObject(parent),
      commands(
          exchange, [&panel](LampColor color) { panel.setRunLamp(color); }, dialogs),
      config(exchange, dialogs) {
    connect(&panel, &ControlPanel::commandClicked, this,
            [this](CommandId command) { commands.give(command); });
    connect(&panel, &ControlPanel::buttonClicked, this, [this](ControlPanel::Button button) {
        // There is no default case: a button added to the enum does nothing until it gets one
        // here.
        switch (button) {
            case ControlPanel::Button::Find:
                commands.FINDClick();
                break;
            case ControlPanel::Button::SaveConfig:
                config.SAVE_CFGClick();
                break;
            case ControlPanel::Button::LoadConfig:
                config.LOAD_CFGClick();
                break;
        }
    });
}

}  // namespace zarvo
