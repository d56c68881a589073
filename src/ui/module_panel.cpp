/*
 * Builds the fixed-position panel of one module: group boxes stacked from top to bottom, with a
 * state lamp under them. The constructor calls one build step per box, and each step stores its
 * controls in members and names them with the panel's number. Module 0 differs: it gets the
 * command signal box and the relay lamps, and its input box is narrower to make room. lamps()
 * gathers the lamps those steps made, so it must follow the same split between module 0 and the
 * others.
 */
#include "ui/module_panel.h"

#include "image/list_items.h"
#include "image/register_image.h"
#include "ui/control_factory.h"
#include "ui/strip_layout.h"

namespace zarvo {
namespace {

// "ГЛОР-01" for module 0, "ГЛОР-МР №j" for the others: the captions of the mask check boxes.
QString moduleCaption(int j) {
    return j == 0 ? QStringLiteral("ГЛОР-01") : QStringLiteral("ГЛОР-МР №%1").arg(j);
}

// The start-source and blocking check boxes stand in two columns of five, 16 px apart.
QRect maskBoxGeometry(int j, int firstTop) {
    // For j = 7 and firstTop = 32 the box stands in the second column, third row: x = 128, y = 32
    // + 16 * 2 = 64. The layout holds j from 0 to 9; j = 10 would land on top of j = 5.
    return {j < 5 ? 8 : 128, firstTop + 16 * (j % 5), 97, 17};
}

}  // namespace

ModulePanel::ModulePanel(int k, QWidget* parent)
    : StripPanel(QStringLiteral("DEV_%1").arg(k), DEV_WIDTH, parent), k_(k) {
    // The suffix keeps object names apart between panels: "DRV_0" in one, "DRV_3" in another.
    const QString s = QStringLiteral("_%1").arg(k);
    NAME = k == 0 ? makeLabel(this, "NAME_0", moduleCaption(0), 104, 8)
                  : makeLabel(this, "NAME" + s, moduleCaption(k), 96, 8);
    // The boxes are stacked 7 px apart: the drive box ends at 24 + 137 = 161 and the inputs start
    // at 168, and so on down to 665, with the state lamp at 672. A box that grows must push down
    // everything below it.
    buildDrive();
    buildInputs();
    // The members set by this step stay without controls in the other panels, so code that uses
    // them has to check for module 0 first, as lamps() does.
    if (k == 0) buildCommandSignals();
    buildRelays();
    buildMasks();
    STATE = makeLamp(this, "STATE" + s, 16, 672);
    Labstate = makeLabel(this, "Labstate" + s, QStringLiteral("Норма/Неисправность"), 34, 672);
}

// The controls are children of the group box, so their coordinates count from its corner, not the
// panel's. The two output lamps share the lines at 96 and 112 with the second pair of delay
// entries, which is why those entries may not reach further left.
void ModulePanel::buildDrive() {
    const QString s = QStringLiteral("_%1").arg(k_);
    // The delay entries end 3 px before their labels at 138 and reach left towards the drive
    // count buttons, which end at 97.
    constexpr int DELAY_LEFT = 135 - EDIT5_WIDTH;
    DRV = makeGroupBox(this, "DRV" + s, QStringLiteral("Привод"), {8, 24, 242, 137});
    Ut = makeList(DRV, "Ut" + s, driveTypeItems(), 23, {9, 16, 224, 19});
    ONE = makeRadioButton(DRV, "ONE" + s, QStringLiteral("Один привод"), {8, 40, 89, 17});
    TWO = makeRadioButton(DRV, "TWO" + s, QStringLiteral("Два привода"), {8, 56, 89, 17});
    Cd = makeCheckBox(DRV, "Cd" + s, QStringLiteral("Контроль приводов"), {112, 40, 121, 17});
    TD1 = makeEdit(DRV, "TD1" + s, 3, {DELAY_LEFT, 64, EDIT5_WIDTH, 13});
    Labtd1 = makeLabel(DRV, "Labtd1" + s, QStringLiteral("Задержка вкл. 1"), 138, 64);
    TP1 = makeEdit(DRV, "TP1" + s, 3, {DELAY_LEFT, 80, EDIT5_WIDTH, 13});
    Labtp1 = makeLabel(DRV, "Labtp1" + s, QStringLiteral("Задержка откл. 1"), 138, 80);
    TD2 = makeEdit(DRV, "TD2" + s, 3, {DELAY_LEFT, 96, EDIT5_WIDTH, 13});
    Labtd2 = makeLabel(DRV, "Labtd2" + s, QStringLiteral("Задержка вкл. 2"), 138, 96);
    TP2 = makeEdit(DRV, "TP2" + s, 3, {DELAY_LEFT, 112, EDIT5_WIDTH, 13});
    Labtp2 = makeLabel(DRV, "Labtp2" + s, QStringLiteral("Задержка откл. 2"), 138, 112);
    OUT1 = makeLamp(DRV, "OUT1" + s, 8, 96);
    Labout1 = makeLabel(DRV, "Labout1" + s, QStringLiteral("Выход 1"), 26, 96);
    OUT2 = makeLamp(DRV, "OUT2" + s, 8, 112);
    Labout2 = makeLabel(DRV, "Labout2" + s, QStringLiteral("Выход 2"), 26, 112);
}

void ModulePanel::buildInputs() {
    const QString s = QStringLiteral("_%1").arg(k_);
    // At 129 the box ends at x = 137, leaving 7 px before the command signals at 144. At 241 it
    // ends at 249, the same right edge the command signals reach in module 0 (144 + 105).
    const int width = k_ == 0 ? 129 : 241;  // module 0 shares the row with "Ком. сигналы"
    INPUTS =
        makeGroupBox(this, "INPUTS" + s, QStringLiteral("Датчики/концевики"), {8, 168, width, 161});
    // Qt radio buttons with the same parent exclude each other by default, so the parent box is
    // what makes these three one choice.
    R = makeRadioButton(INPUTS, "R" + s, QStringLiteral("Контроль R"), {8, 16, 89, 17});
    NZ = makeRadioButton(INPUTS, "NZ" + s, QStringLiteral("НЗ контакт"), {8, 32, 89, 17});
    NO = makeRadioButton(INPUTS, "NO" + s, QStringLiteral("НО контакт"), {8, 48, 89, 17});
    // Names and captions count from 1, the arrays from 0: "IN1" is IN[0] at y = 72, and "IN5" is
    // IN[4] at y = 136.
    for (int j = 1; j <= 5; ++j) {
        IN[j - 1] = makeLamp(INPUTS, QStringLiteral("IN%1").arg(j) + s, 8, 56 + 16 * j);
        Labin[j - 1] = makeLabel(INPUTS, QStringLiteral("Labin%1").arg(j) + s,
                                 QStringLiteral("Вход %1").arg(j), 26, 56 + 16 * j);
    }
}

void ModulePanel::buildRelays() {
    const QString s = QStringLiteral("_%1").arg(k_);
    RELAYS = makeGroupBox(this, "RELAYS" + s, QStringLiteral("Обобщенные выходные сигналы (реле)"),
                          {8, 336, 241, 89});
    const QStringList options = {QStringLiteral("Пуск"), QStringLiteral("Останов"),
                                 QStringLiteral("Автоматика отключена"),
                                 QStringLiteral("Неисправность")};
    // The position in the options list decides which caption each box gets, so reordering the list
    // changes the meaning of O1 to O4. The relay lamps need no panel suffix, as only module 0
    // makes them.
    for (int j = 1; j <= 4; ++j) {
        O[j - 1] = makeCheckBox(RELAYS, QStringLiteral("O%1").arg(j) + s, options[j - 1],
                                {8, 16 * j, 153, 17});
        // The master unit's relay lamps stand on the lines of the options, 2 px lower.
        if (k_ == 0)
            RELAY[j - 1] = makeLamp(RELAYS, QStringLiteral("RELAY%1").arg(j), 216, 2 + 16 * j);
    }
}

// The two boxes are numbered in separate ranges: panel 0 has GroupBox1 and GroupBox11, panel 9 has
// GroupBox10 and GroupBox20. The ranges stay apart only while the panel number is below 10.
void ModulePanel::buildMasks() {
    const QString s = QStringLiteral("_%1").arg(k_);
    FIN_BOX = makeGroupBox(this, QStringLiteral("GroupBox%1").arg(k_ + 1),
                           QStringLiteral("Источник пускового сигнала"), {8, 432, 241, 121});
    FINA = makeCheckBox(FIN_BOX, "FINA" + s, QStringLiteral("Вход командного сигнала ГЛОР-01"),
                        {8, 16, 217, 17});
    BIN_BOX = makeGroupBox(this, QStringLiteral("GroupBox%1").arg(k_ + 11),
                           QStringLiteral("Блокировка при срабатывании"), {8, 560, 241, 105});
    // Here j is the module a box stands for and k_ the panel it stands in: "FIN3_2" is module 3 in
    // panel 2. The first grid starts at 32 because FINA takes the line at 16; the second box has
    // no such line and starts at 16.
    for (int j = 0; j < MODULE_COUNT; ++j) {
        FIN[j] = makeCheckBox(FIN_BOX, QStringLiteral("FIN%1").arg(j) + s, moduleCaption(j),
                              maskBoxGeometry(j, 32));
        BIN[j] = makeCheckBox(BIN_BOX, QStringLiteral("BIN%1").arg(j) + s, moduleCaption(j),
                              maskBoxGeometry(j, 16));
    }
}

// Called for module 0 only, so the names carry no panel suffix; a second call from another panel
// would repeat them.
void ModulePanel::buildCommandSignals() {
    CS = makeGroupBox(this, "CS", QStringLiteral("Ком. сигналы"), {144, 168, 105, 161});
    CSR = makeRadioButton(CS, "CSR", QStringLiteral("Контроль R"), {8, 16, 81, 17});
    CSNZ = makeRadioButton(CS, "CSNZ", QStringLiteral("НЗ контакт"), {8, 32, 81, 17});
    CSNO = makeRadioButton(CS, "CSNO", QStringLiteral("НО контакт"), {8, 48, 81, 17});
    CS1 = makeLamp(CS, "CS1", 8, 72);
    Labgor = makeLabel(CS, "Labgor", QStringLiteral("Пуск СК"), 26, 72);
    CS2 = makeLamp(CS, "CS2", 8, 88);
    Labstr = makeLabel(CS, "Labstr", QStringLiteral("Стоп СК"), 26, 88);
    CU1 = makeLamp(CS, "CU1", 8, 120);
    Labgou = makeLabel(CS, "Labgou", QStringLiteral("Пуск U"), 26, 120);
    CU2 = makeLamp(CS, "CU2", 8, 136);
    Labstu = makeLabel(CS, "Labstu", QStringLiteral("Стоп U"), 26, 136);
}

// The order is outputs, inputs, state, then for module 0 the command signals and relays. The
// condition matches the constructor's; without it the list would hold pointers that no build step
// has set. The list only refers to the lamps and does not own them.
std::vector<Lamp*> ModulePanel::lamps() const {
    std::vector<Lamp*> all{OUT1, OUT2};
    all.insert(all.end(), IN.begin(), IN.end());
    all.push_back(STATE);
    if (k_ == 0) {
        all.insert(all.end(), {CS1, CS2, CU1, CU2});
        all.insert(all.end(), RELAY.begin(), RELAY.end());
    }
    return all;
}

}  // namespace zarvo
