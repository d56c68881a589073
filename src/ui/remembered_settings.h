#pragma once

#include <QObject>
#include <QStringList>

#include "ui/link_settings.h"

namespace zarvo {

class ConfigActions;
class MainWindow;
class TrafficMonitor;
class UserSettings;

// Keeps the operator's choices between runs: the port, the link speed and the slave address
// of "Связь", the folder of the configuration dialogs, and where the window and "Монитор
// обмена" stand. It puts back what the last run left as it is made (the port and the speed
// through link(), for FormCreate), and writes each value when it changes.
class RememberedSettings : public QObject {
    Q_OBJECT
public:
    RememberedSettings(UserSettings& settings, MainWindow& window, ConfigActions& config,
                       TrafficMonitor& monitor, QObject* parent = nullptr);

    // The port and the speed entry of the last run.
    RememberedLink link() const;
    // A port given on the command line is the operator's choice as much as one picked.
    void rememberCommandLinePort(const QStringList& ports);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restore();
    void rememberWindow();
    void rememberMonitor();

    UserSettings& settings_;
    MainWindow& window_;
    ConfigActions& config_;
    TrafficMonitor& monitor_;
    bool monitorShown_ = false;
};

}  // namespace zarvo
