// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSettings>
#include <QVariant>

namespace zarvo {

// What the program keeps of the operator's choices between runs, in the user's own settings
// file ($XDG_CONFIG_HOME/zarvo/zarvo.conf, ~/.config/zarvo/zarvo.conf by default). Each value
// is written when it changes; the file is brought up to date from the event loop.
class UserSettings {
public:
    enum class Key {
        Port,             // the name the operator picked in "Связь" or gave with --port
        Speed,            // the text of the speed list's entry, as "9600"
        Address,          // the text of the slave address field
        Folder,           // the folder of the file chosen last in a configuration dialog
        WindowGeometry,   // QWidget::saveGeometry of the window (its maximised state too)
        WindowState,      // QMainWindow::saveState of the window
        MonitorGeometry,  // QWidget::saveGeometry of "Монитор обмена"
        JournalGeometry,  // QWidget::saveGeometry of "Журнал"
        TestGeometry,     // QWidget::saveGeometry of "Проверка"
        DelayUnit,        // the unit shown with the delays ("с"); set by hand in the file
    };

    UserSettings();

    QVariant value(Key key) const;
    // Writes `value` unless it is what the file holds already.
    void setValue(Key key, const QVariant& value);
    // Writes what is pending now.
    void sync() { settings_.sync(); }

    // Forgets every value (--reset-settings).
    static void forget();

private:
    QSettings settings_;
};

}  // namespace zarvo
