#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "ui/field_controls.h"
#include "ui/strip_panel.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/lamp.h"
#include "ui/widgets/limited_line_edit.h"

namespace zarvo {

// The control panel `CTRL` "Общие": commands, the controller's network settings, firmware
// version, the computer's link settings and the configuration file. Every control is a typed
// member with its object name; the controls of fields are registered in `fields`, which names
// them from the field table.
class ControlPanel : public StripPanel {
    Q_OBJECT
public:
    explicit ControlPanel(QWidget* parent = nullptr);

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

private:
    void buildCommands();
    void buildNetwork();
    void buildLink();
    void buildConfigFile();
};

}  // namespace zarvo
