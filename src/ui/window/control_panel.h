// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

#include "image/commands.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/field_controls.h"
#include "ui/widgets/lamp.h"
#include "ui/widgets/limited_line_edit.h"
#include "ui/window/strip_panel.h"

namespace zarvo {

// The control panel `CTRL` "Общие": commands, the controller's network settings, firmware
// version, the computer's link settings and the configuration file. Every control is a typed
// member with its object name; the controls of fields are registered in `fields`, which names
// them from the field table. The rest of the program reaches the other controls through the
// operations and signals below, the widgets being the panel's own (and the tests').
class ControlPanel : public StripPanel {
    Q_OBJECT
public:
    // The buttons of "Сеть" and "Конфигурация"; the command buttons of "Команды" are the
    // commands' table's, and tell `commandClicked`.
    enum class Button { Find, SaveConfig, LoadConfig };
    Q_ENUM(Button)

    explicit ControlPanel(QWidget* parent = nullptr);

    // `ONLINE`: the state of the link.
    void setLinkLamp(LampColor color);
    // `PUSK`: the run command as requested or reported.
    void setRunLamp(LampColor color);
    // `VER` empty: no firmware version known.
    void clearVersion();
    // `LOAD_BAR` at `position`, 0 .. Exchange::LOAD_BAR_MAX.
    void setLoadBar(int position);
    // `SENDADR`: the slave address the computer sends to, as the operator typed it.
    QString slaveAddressText() const;
    void setSlaveAddressText(const QString& text);

    // The controls of the common registers' fields, registered as the panel builds them.
    FieldControlMap fields;

    QLabel* CTRL_NAME;

    // "Команды"
    QGroupBox* CMD;
    Lamp* PUSK;
    QLabel* Labpusk;
    QPushButton* GO_BUT;
    QPushButton* ST_BUT;
    QPushButton* RES_BUT;
    QPushButton* RESTORE;

    // "Тип панели"
    QGroupBox* PU;
    ComboBox* PANEL;

    // "Сеть": the controller's own network settings.
    QGroupBox* NET;
    LimitedLineEdit* ADR;
    QLabel* Labadr;
    QPushButton* FIND;
    QLabel* Labspd;
    ComboBox* SPD;
    LimitedLineEdit* DEL;
    QLabel* Labdel;
    QRadioButton* EVEN;   // never shown: carry the parity register
    QRadioButton* NOPAR;  // never shown
    QRadioButton* ODD;    // never shown

    // "Версия прошивки"
    QGroupBox* VERSION;
    QLabel* VER;

    // "Связь": the computer's serial port.
    QGroupBox* INTERCOM;
    ComboBox* COM;
    LimitedLineEdit* SENDADR;
    QLabel* Labpcadr;
    QLabel* Labpcspd;
    ComboBox* PCSPD;
    QRadioButton* RadioButton1;  // never shown, no function
    QRadioButton* RadioButton2;  // never shown, no function
    QRadioButton* RadioButton3;  // never shown, no function

    // "Конфигурация"
    QGroupBox* CONFILE;
    QProgressBar* LOAD_BAR;
    QPushButton* SAVE_CFG;
    QPushButton* LOAD_CFG;

    Lamp* ONLINE;
    QLabel* Labonline;

signals:
    void buttonClicked(ControlPanel::Button button);
    void commandClicked(CommandId command);
    // Every change of `SENDADR`'s text, the program's included.
    void slaveAddressChanged(const QString& text);
    // `ONLINE` took this colour.
    void linkLampChanged(LampColor color);

private:
    QPushButton* button(Button button) const;
    void buildCommands();
    void buildNetwork();
    void buildLink();
    void buildConfigFile();
};

}  // namespace zarvo
