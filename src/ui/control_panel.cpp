/*
 * Builds the strip of general controls: command buttons, panel type, network settings, firmware
 * version, link settings, configuration file and the link lamp. The constructor works from top to
 * bottom and leaves the larger groups to the build methods. In each group the box is made first,
 * because it is the parent of the controls inside and their coordinates count from its corner. No
 * signal is connected here; the controls get their geometry and starting values and are reached
 * through the public members.
 */
#include "ui/control_panel.h"

#include "image/list_items.h"
#include "ui/control_factory.h"
#include "ui/strip_layout.h"

namespace zarvo {
namespace {

// A position in networkSpeedItems(), counted from 0, and not a rate: if the order of that list
// changes, this has to follow.
constexpr int PCSPD_DEFAULT = 3;  // 9600

}  // namespace

// The boxes stand 7 px apart: CMD ends at 24 + 161 = 185 and PU starts at 192, PU ends at 241 and
// NET starts at 248, and so on down to ONLINE at 672. A box made taller means moving everything
// below it.
ControlPanel::ControlPanel(QWidget* parent) : StripPanel("CTRL", CTRL_WIDTH, parent) {
    CTRL_NAME = makeLabel(this, "CTRL_NAME", QStringLiteral("Общие"), 48, 8);
    buildCommands();
    PU = makeGroupBox(this, "PU", QStringLiteral("Тип панели"), {8, 192, 113, 49});
    PANEL = makeList(PU, "PANEL", panelTypeItems(), 14, {9, 16, 96, 19});
    buildNetwork();
    VERSION = makeGroupBox(this, "VERSION", QStringLiteral("Версия прошивки"), {8, 376, 113, 49});
    VER = makeLabel(VERSION, "VER", QString(), 8, 20);
    VER->resize(97, 13);  // room for any version text, which the program sets later
    buildLink();
    buildConfigFile();
    ONLINE = makeLamp(this, "ONLINE", 16, 672, LampColor::Yellow);
    Labonline = makeLabel(this, "Labonline", QStringLiteral("Обмен"), 34, 672);
}

void ControlPanel::buildCommands() {
    CMD = makeGroupBox(this, "CMD", QStringLiteral("Команды"), {8, 24, 113, 161});
    PUSK = makeLamp(CMD, "PUSK", 8, 20);
    Labpusk = makeLabel(CMD, "Labpusk", QStringLiteral("Ком. сигнал"), 26, 20);
    GO_BUT = makeButton(CMD, "GO_BUT", QStringLiteral("Пуск"), QStringLiteral("Ком. сигнал ПУСК"),
                        {8, 38, 96, 23});
    ST_BUT = makeButton(CMD, "ST_BUT", QStringLiteral("Останов"),
                        QStringLiteral("Ком. сигнал ОСТАНОВ"), {8, 65, 96, 23});
    // The wider gap splits the buttons into two pairs: ST_BUT ends at 65 + 23 = 88, 11 px above
    // this one, while the buttons within a pair are 4 px apart.
    RES_BUT = makeButton(CMD, "RES_BUT", QStringLiteral("Сброс"),
                         QStringLiteral("Сброс сигнала ПОЖАР"), {8, 99, 96, 23});
    RESTORE =
        makeButton(CMD, "RESTORE", QStringLiteral("Восст. зав. настр."),
                   QStringLiteral("Восстановление заводских настроек ГЛОР"), {8, 126, 96, 23});
}

void ControlPanel::buildNetwork() {
    NET = makeGroupBox(this, "NET", QStringLiteral("Сеть"), {8, 248, 113, 121});
    // The two register entries start just inside the frame, their labels in one column.
    ADR = makeEdit(NET, "ADR", 3, {3, 18, EDIT5_WIDTH, 13}, "0");
    Labadr = makeLabel(NET, "Labadr", QStringLiteral("Адрес"), 40, 18);
    FIND = makeButton(NET, "FIND", "@", QStringLiteral("Определение подключенных модулей"),
                      {80, 14, 23, 23});
    Labspd = makeLabel(NET, "Labspd", QStringLiteral("Скорость"), 8, 44);
    SPD = makeList(NET, "SPD", networkSpeedItems(), 7, {8, 60, 97, 19});
    DEL = makeEdit(NET, "DEL", 4, {3, 94, EDIT5_WIDTH, 13}, "0");
    Labdel = makeLabel(NET, "Labdel", QStringLiteral("Таймаут, мс"), 40, 94);
    // Qt treats radio buttons with the same parent as one exclusive group, so checking one of
    // these three clears the others. None is checked here.
    EVEN = makeHiddenRadioButton(NET, "EVEN", QStringLiteral("Чет"), {72, 8, 41, 17});
    NOPAR = makeHiddenRadioButton(NET, "NOPAR", QStringLiteral("Без четности"), {72, 24, 89, 17});
    ODD = makeHiddenRadioButton(NET, "ODD", QStringLiteral("Нечет"), {72, 40, 49, 17});
}

void ControlPanel::buildLink() {
    INTERCOM = makeGroupBox(this, "INTERCOM", QStringLiteral("Связь"), {8, 432, 113, 121});
    COM = makeList(INTERCOM, "COM", {QString()}, 14, {8, 16, 97, 19});
    SENDADR = makeEdit(INTERCOM, "SENDADR", 3, {8, 50, EDIT3_WIDTH, 13}, "1");
    Labpcadr = makeLabel(INTERCOM, "Labpcadr", QStringLiteral("Адрес"), 37, 50);
    Labpcspd = makeLabel(INTERCOM, "Labpcspd", QStringLiteral("Скорость"), 8, 76);
    PCSPD = makeList(INTERCOM, "PCSPD", networkSpeedItems(), 7, {8, 92, 97, 19});
    // Must follow makeList, since the index needs items to point at. SPD shows the same items but
    // is given no choice here.
    PCSPD->setCurrentIndex(PCSPD_DEFAULT);
    // With INTERCOM as their parent, these three form a group separate from the parity buttons in
    // NET.
    RadioButton2 =
        makeHiddenRadioButton(INTERCOM, "RadioButton2", QStringLiteral("Чет"), {72, 40, 41, 17});
    RadioButton1 = makeHiddenRadioButton(INTERCOM, "RadioButton1", QStringLiteral("Без четности"),
                                         {72, 56, 89, 17});
    RadioButton3 =
        makeHiddenRadioButton(INTERCOM, "RadioButton3", QStringLiteral("Нечет"), {72, 72, 49, 17});
}

void ControlPanel::buildConfigFile() {
    CONFILE = makeGroupBox(this, "CONFILE", QStringLiteral("Конфигурация"), {8, 560, 113, 105});
    // Made without a factory function, so the object name and geometry are set by hand.
    LOAD_BAR = new QProgressBar(CONFILE);
    LOAD_BAR->setObjectName("LOAD_BAR");
    LOAD_BAR->setGeometry(8, 20, 96, 13);
    // Progress counts up to 70, so a value of 35 fills half the bar. Qt ignores a value outside
    // the range, which would leave the bar where it stood.
    LOAD_BAR->setRange(0, 70);
    LOAD_BAR->setValue(0);
    LOAD_BAR->setTextVisible(false);
    // The last argument makes this button and LOAD_CFG tab stops; the command buttons leave it
    // out, so Tab does not land on them.
    SAVE_CFG = makeButton(CONFILE, "SAVE_CFG", QStringLiteral("Сохранить"), QString(),
                          {8, 38, 96, 23}, true);
    LOAD_CFG = makeButton(CONFILE, "LOAD_CFG", QStringLiteral("Загрузить"), QString(),
                          {8, 65, 96, 23}, true);
}

}  // namespace zarvo
