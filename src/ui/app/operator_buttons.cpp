// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/operator_buttons.h"

#include "ui/window/control_panel.h"

namespace zarvo {

OperatorButtons::OperatorButtons(ControlPanel& panel, Exchange& exchange, Dialogs& dialogs,
                                 QObject* parent)
    : QObject(parent),
      commands(
          exchange, [&panel](LampColor color) { panel.setRunLamp(color); }, dialogs),
      config(exchange, dialogs) {
    connect(&panel, &ControlPanel::buttonClicked, this, [this](ControlPanel::Button button) {
        switch (button) {
            case ControlPanel::Button::Go:
                commands.GO_BUTClick();
                break;
            case ControlPanel::Button::Stop:
                commands.ST_BUTClick();
                break;
            case ControlPanel::Button::Reset:
                commands.RES_BUTClick();
                break;
            case ControlPanel::Button::Restore:
                commands.RESTOREClick();
                break;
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
