// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>
#include <map>

#include "link/port_session.h"
#include "ui/port/user_settings.h"

namespace zarvo {

class ConfigActions;
class MainWindow;

// Keeps the operator's choices between runs: the port, the link speed and the slave address
// of "Связь", the folder of the configuration dialogs, and where the window and its tool
// windows ("Монитор обмена", "Журнал") stand. It puts back what the last run left as it is made
// (the port and the speed through link(), for the session's start), and writes each value when
// it changes: the port and the speed as the port session publishes the operator's choices.
class RememberedSettings : public QObject {
    Q_OBJECT
public:
    RememberedSettings(UserSettings& settings, MainWindow& window, ConfigActions& config,
                       PortSession& session, QObject* parent = nullptr);

    // A window of its own beside the main one: put back where it stood, before it is first
    // shown; remembered under `key` whenever it moves, once shown.
    void rememberToolWindow(QWidget& window, UserSettings::Key key);

    // The port and the speed entry of the last run.
    RememberedLink link() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restore();
    void rememberWindow();

    struct ToolWindow {
        UserSettings::Key key;
        bool shown = false;  // until then it stands where the last run left it, or nowhere yet
    };

    UserSettings& settings_;
    MainWindow& window_;
    ConfigActions& config_;
    std::map<QObject*, ToolWindow> tools_;
};

}  // namespace zarvo
