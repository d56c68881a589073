// SPDX-License-Identifier: GPL-3.0-or-later
// The window's controls against the inventory: names, kinds, parents, captions, geometry,
// visibility, the typed members, radio groups, lists, hints, tab stops and caption room.
#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMap>
#include <QProgressBar>
#include <QScrollBar>
#include <QSet>
#include <QStyleOptionButton>
#include <QWheelEvent>

#include "image/field_tooltips.h"
#include "ui/window/main_window.h"

namespace zarvo {
namespace {

// Each value picks both the cast in isKind and the text source in captionOf. A value added here
// needs a case in isKind, or the widget is reported as the wrong kind, and one in captionOf if the
// control shows text.
enum class Kind { Label, Lamp, GroupBox, CheckBox, Radio, List, Edit, Button, Bar };

// One expected control. It is found by its object name, and the parent is given by object name
// too, so a control that moves to another box fails even when its coordinates stay the same.
struct Row {
    const char* name;
    Kind kind;
    const char* parent;
    const char* caption;  // text, title or edit contents
    // Coordinates are relative to the parent and read x, y, width, height. Label rows carry 0, 0
    // as their size, which is not compared.
    QRect geometry;       // labels: only the top left corner counts
    // Rows leave this out unless the control is hidden, as the six parity radio buttons are.
    bool visible = true;
};

// A sample of every kind from each panel. A register's entry is wide enough for any value of
// the register; the request address for the three digits that may be typed.
const Row ROWS[] = {
    {"MIN_CTRL", Kind::Label, "CTRL", "X", {117, 0, 7, 13}},
    {"CTRL_NAME", Kind::Label, "CTRL", "Общие", {48, 8, 0, 0}},
    {"CMD", Kind::GroupBox, "CTRL", "Команды", {8, 24, 113, 161}},
    {"PUSK", Kind::Lamp, "CMD", "", {8, 20, 13, 13}},
    {"Labpusk", Kind::Label, "CMD", "Ком. сигнал", {26, 20, 0, 0}},
    {"ST_BUT", Kind::Button, "CMD", "Останов", {8, 65, 96, 23}},
    {"RESTORE", Kind::Button, "CMD", "Восст. зав. настр.", {8, 126, 96, 23}},
    {"PANEL", Kind::List, "PU", "", {9, 16, 96, 19}},
    {"ADR", Kind::Edit, "NET", "0", {3, 18, 36, 13}},
    {"Labadr", Kind::Label, "NET", "Адрес", {40, 18, 0, 0}},
    {"FIND", Kind::Button, "NET", "@", {80, 14, 23, 23}},
    {"SPD", Kind::List, "NET", "", {8, 60, 97, 19}},
    {"DEL", Kind::Edit, "NET", "0", {3, 94, 36, 13}},
    {"Labdel", Kind::Label, "NET", "Таймаут, мс", {40, 94, 0, 0}},
    {"EVEN", Kind::Radio, "NET", "Чет", {72, 8, 41, 17}, false},
    {"NOPAR", Kind::Radio, "NET", "Без четности", {72, 24, 89, 17}, false},
    {"ODD", Kind::Radio, "NET", "Нечет", {72, 40, 49, 17}, false},
    {"VER", Kind::Label, "VERSION", "", {8, 20, 0, 0}},
    {"COM", Kind::List, "INTERCOM", "", {8, 16, 97, 19}},
    {"SENDADR", Kind::Edit, "INTERCOM", "1", {8, 50, 23, 13}},
    {"PCSPD", Kind::List, "INTERCOM", "9600", {8, 92, 97, 19}},
    {"RadioButton2", Kind::Radio, "INTERCOM", "Чет", {72, 40, 41, 17}, false},
    {"RadioButton1", Kind::Radio, "INTERCOM", "Без четности", {72, 56, 89, 17}, false},
    {"RadioButton3", Kind::Radio, "INTERCOM", "Нечет", {72, 72, 49, 17}, false},
    {"LOAD_BAR", Kind::Bar, "CONFILE", "", {8, 20, 96, 13}},
    {"LOAD_CFG", Kind::Button, "CONFILE", "Загрузить", {8, 65, 96, 23}},
    {"ONLINE", Kind::Lamp, "CTRL", "", {16, 672, 13, 13}},
    {"Labonline", Kind::Label, "CTRL", "Обмен", {34, 672, 0, 0}},

    {"MIN_3", Kind::Label, "DEV_3", "X", {245, 0, 7, 13}},
    {"NAME_0", Kind::Label, "DEV_0", "ГЛОР-01", {104, 8, 0, 0}},
    {"NAME_7", Kind::Label, "DEV_7", "ГЛОР-МР №7", {96, 8, 0, 0}},
    {"DRV_4", Kind::GroupBox, "DEV_4", "Привод", {8, 24, 242, 137}},
    {"Ut_9", Kind::List, "DRV_9", "", {9, 16, 224, 19}},
    {"TWO_2", Kind::Radio, "DRV_2", "Два привода", {8, 56, 89, 17}},
    {"Cd_5", Kind::CheckBox, "DRV_5", "Контроль приводов", {112, 40, 121, 17}},
    {"TD1_8", Kind::Edit, "DRV_8", "", {99, 64, 36, 13}},
    {"Labtd1_8", Kind::Label, "DRV_8", "Задержка вкл. 1", {138, 64, 0, 0}},
    {"TP2_8", Kind::Edit, "DRV_8", "", {99, 112, 36, 13}},
    {"Labtp1_1", Kind::Label, "DRV_1", "Задержка откл. 1", {138, 80, 0, 0}},
    {"OUT2_6", Kind::Lamp, "DRV_6", "", {8, 112, 13, 13}},
    {"INPUTS_0", Kind::GroupBox, "DEV_0", "Датчики/концевики", {8, 168, 129, 161}},
    {"INPUTS_1", Kind::GroupBox, "DEV_1", "Датчики/концевики", {8, 168, 241, 161}},
    {"NO_4", Kind::Radio, "INPUTS_4", "НО контакт", {8, 48, 89, 17}},
    {"IN5_3", Kind::Lamp, "INPUTS_3", "", {8, 136, 13, 13}},
    {"Labin2_3", Kind::Label, "INPUTS_3", "Вход 2", {26, 88, 0, 0}},
    {"RELAYS_2", Kind::GroupBox, "DEV_2", "Обобщенные выходные сигналы (реле)", {8, 336, 241, 89}},
    {"O3_7", Kind::CheckBox, "RELAYS_7", "Автоматика отключена", {8, 48, 153, 17}},
    {"GroupBox1", Kind::GroupBox, "DEV_0", "Источник пускового сигнала", {8, 432, 241, 121}},
    {"GroupBox10", Kind::GroupBox, "DEV_9", "Источник пускового сигнала", {8, 432, 241, 121}},
    {"FINA_2", Kind::CheckBox, "GroupBox3", "Вход командного сигнала ГЛОР-01", {8, 16, 217, 17}},
    {"FIN0_4", Kind::CheckBox, "GroupBox5", "ГЛОР-01", {8, 32, 97, 17}},
    {"FIN7_4", Kind::CheckBox, "GroupBox5", "ГЛОР-МР №7", {128, 64, 97, 17}},
    {"GroupBox20", Kind::GroupBox, "DEV_9", "Блокировка при срабатывании", {8, 560, 241, 105}},
    {"BIN9_0", Kind::CheckBox, "GroupBox11", "ГЛОР-МР №9", {128, 80, 97, 17}},
    {"BIN4_6", Kind::CheckBox, "GroupBox17", "ГЛОР-МР №4", {8, 80, 97, 17}},
    {"STATE_8", Kind::Lamp, "DEV_8", "", {16, 672, 13, 13}},
    {"Labstate_8", Kind::Label, "DEV_8", "Норма/Неисправность", {34, 672, 0, 0}},
    {"CS", Kind::GroupBox, "DEV_0", "Ком. сигналы", {144, 168, 105, 161}},
    {"CSNZ", Kind::Radio, "CS", "НЗ контакт", {8, 32, 81, 17}},
    {"CU2", Kind::Lamp, "CS", "", {8, 136, 13, 13}},
    {"Labgor", Kind::Label, "CS", "Пуск СК", {26, 72, 0, 0}},
    {"RELAY3", Kind::Lamp, "RELAYS_0", "", {216, 50, 13, 13}},
};

// The kind must match the widget, because the result of the cast is used directly. The casts go to
// the Qt base classes, which is enough for reading text; the exact class is checked by isKind.
QString captionOf(QWidget* w, Kind kind) {
    switch (kind) {
        case Kind::Label:
            return qobject_cast<QLabel*>(w)->text();
        case Kind::GroupBox:
            return qobject_cast<QGroupBox*>(w)->title();
        case Kind::CheckBox:
        case Kind::Radio:
        case Kind::Button:
            // Check boxes, radio buttons and push buttons share QAbstractButton, so one cast reads
            // the text of all three.
            return qobject_cast<QAbstractButton*>(w)->text();
        case Kind::List:
            // With no item selected the current text is empty. That is why PANEL and SPD expect ""
            // while PCSPD, which starts at item 3, expects "9600".
            return qobject_cast<QComboBox*>(w)->currentText();
        case Kind::Edit:
            return qobject_cast<QLineEdit*>(w)->text();
        default:
            // Lamps and the progress bar have no caption. The null string returned here compares
            // equal to the "" in their rows.
            return {};
    }
}

// The cast gives null for a widget of another class, and the pointer turns into the result. Lists
// and entries must be the program's own ComboBox and LimitedLineEdit; a plain QComboBox or
// QLineEdit does not pass.
bool isKind(QWidget* w, Kind kind) {
    switch (kind) {
        case Kind::Label:
            return qobject_cast<QLabel*>(w);
        case Kind::Lamp:
            return qobject_cast<Lamp*>(w);
        case Kind::GroupBox:
            return qobject_cast<QGroupBox*>(w);
        case Kind::CheckBox:
            return qobject_cast<QCheckBox*>(w);
        case Kind::Radio:
            return qobject_cast<QRadioButton*>(w);
        case Kind::List:
            return qobject_cast<ComboBox*>(w);
        case Kind::Edit:
            return qobject_cast<LimitedLineEdit*>(w);
        case Kind::Button:
            return qobject_cast<QPushButton*>(w);
        case Kind::Bar:
            return qobject_cast<QProgressBar*>(w);
    }
    // Reached only by a value without a case above. Leaving out a default label lets compilers
    // warn when an enumerator is not handled.
    return false;
}

// GoogleTest builds a new fixture, and with it a new MainWindow, for each test, so selections and
// texts set in one test do not reach the next.
class InventoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The window state is cleared before the resize so that the size asked for applies. The
        // window must then really be shown: isVisible() is false for all children of a window that
        // is not, and focus and popups need it as well.
        win.setWindowState(Qt::WindowNoState);
        win.resize(1400, 800);
        win.show();
        QApplication::processEvents();
    }
    // Every named control inside the panels; Qt's own parts of a control (list popups and
    // their views) are unnamed or named "qt_...".
    QList<QWidget*> controls() const {
        QList<QWidget*> all;
        // findChildren goes down through all levels but leaves out the panel itself, so checks
        // that loop over controls() say nothing about the panels' own names, hints or focus.
        for (StripPanel* panel : win.panels())
            for (QWidget* w : panel->findChildren<QWidget*>())
                if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_")) all << w;
        return all;
    }
    MainWindow win;
};

TEST_F(InventoryTest, SampleOfEveryKindMatchesTheInventory) {
    for (const Row& row : ROWS) {
        SCOPED_TRACE(row.name);
        // The search covers the whole window. Demanding exactly one match catches a missing
        // control and a duplicated name alike, and it guards the front() call that follows.
        const auto found = win.findChildren<QWidget*>(row.name);
        ASSERT_EQ(found.size(), 1);
        QWidget* w = found.front();
        EXPECT_TRUE(isKind(w, row.kind));
        EXPECT_EQ(w->parentWidget()->objectName(), QString(row.parent));
        EXPECT_EQ(captionOf(w, row.kind), QString::fromUtf8(row.caption));
        // A label's size follows from its text and font, so only its position is fixed. The other
        // kinds have their full rectangle compared.
        if (row.kind == Kind::Label) {
            EXPECT_EQ(w->pos(), row.geometry.topLeft());
        } else {
            EXPECT_EQ(w->geometry(), row.geometry);
        }
        // Qt counts a control as visible even when it is scrolled out of view. It is false only if
        // the control or one of its parents is hidden, so the size of the test window does not
        // matter here.
        EXPECT_EQ(w->isVisible(), row.visible);
    }
}

TEST_F(InventoryTest, ObjectNamesAreUniqueAndFamiliesCarryTheirIndices) {
    QSet<QString> seen;
    for (QWidget* w : controls()) {
        EXPECT_FALSE(seen.contains(w->objectName())) << w->objectName().toStdString();
        seen.insert(w->objectName());
    }
    for (int k = 0; k < 10; ++k) {
        const ModulePanel* dev = win.DEV[k];
        EXPECT_EQ(dev->index(), k);
        const QString s = QStringLiteral("_%1").arg(k);
        for (int j = 0; j < 10; ++j) {
            // The digit after the family name is the array index and the suffix is the module:
            // FIN[4] of module 7 is "FIN4_7".
            EXPECT_EQ(dev->FIN[j]->objectName(), QStringLiteral("FIN%1").arg(j) + s);
            EXPECT_EQ(dev->BIN[j]->objectName(), QStringLiteral("BIN%1").arg(j) + s);
            EXPECT_EQ(dev->FIN[j]->parentWidget(), dev->FIN_BOX);
            EXPECT_EQ(dev->BIN[j]->parentWidget(), dev->BIN_BOX);
        }
        // Inputs and the O check boxes are numbered from 1 in their names but from 0 in the
        // arrays: IN[0] of module 3 is "IN1_3".
        for (int j = 1; j <= 5; ++j)
            EXPECT_EQ(dev->IN[j - 1]->objectName(), QStringLiteral("IN%1").arg(j) + s);
        for (int j = 1; j <= 4; ++j)
            EXPECT_EQ(dev->O[j - 1]->objectName(), QStringLiteral("O%1").arg(j) + s);
        // The two box families share one run of numbers, 1 to 10 for FIN_BOX and 11 to 20 for
        // BIN_BOX. Module 4 therefore owns GroupBox5 and GroupBox15.
        EXPECT_EQ(dev->FIN_BOX->objectName(), QStringLiteral("GroupBox%1").arg(k + 1));
        EXPECT_EQ(dev->BIN_BOX->objectName(), QStringLiteral("GroupBox%1").arg(k + 11));
        // Only module 0 has the command-signal box and the relay lamps. On the other modules these
        // pointers are null, so code that handles all modules alike must test them first.
        EXPECT_EQ(dev->CS != nullptr, k == 0);
        EXPECT_EQ(dev->RELAY[3] != nullptr, k == 0);
        // Module 0 adds CS1, CS2, CU1, CU2 and RELAY1 to RELAY4 to the eight lamps that each
        // module has, which makes 16.
        EXPECT_EQ(dev->lamps().size(), k == 0 ? 16u : 8u);
    }
    // The relay lamps exist once in the window, so their names carry no module suffix.
    for (int j = 1; j <= 4; ++j)
        EXPECT_EQ(win.DEV[0]->RELAY[j - 1]->objectName(), QStringLiteral("RELAY%1").arg(j));
}

TEST_F(InventoryTest, RadioButtonsFormOneGroupPerParent) {
    // Qt makes radio buttons with the same parent exclude one another, so the grouping rests
    // entirely on the parent widget. One button is selected in each of six boxes first; a later
    // click that clears a button in another box then shows up as a lost selection.
    ModulePanel* dev0 = win.DEV[0];
    dev0->R->setChecked(true);
    dev0->CSNO->setChecked(true);
    dev0->ONE->setChecked(true);
    win.DEV[1]->NZ->setChecked(true);
    win.CTRL->EVEN->setChecked(true);
    win.CTRL->RadioButton1->setChecked(true);

    // R and NZ sit in the same box, so R must drop out, while the selections in the other boxes
    // and in module 1 stay.
    dev0->NZ->setChecked(true);
    EXPECT_FALSE(dev0->R->isChecked());
    EXPECT_TRUE(dev0->CSNO->isChecked()) << "the command-signal group is its own";
    EXPECT_TRUE(dev0->ONE->isChecked());
    EXPECT_TRUE(win.DEV[1]->NZ->isChecked()) << "each module has its own groups";

    dev0->CSR->setChecked(true);
    EXPECT_FALSE(dev0->CSNO->isChecked());
    EXPECT_TRUE(dev0->NZ->isChecked());

    dev0->TWO->setChecked(true);
    EXPECT_FALSE(dev0->ONE->isChecked());

    // ODD and EVEN share the NET box; RadioButton1 is in INTERCOM and must keep its selection.
    win.CTRL->ODD->setChecked(true);
    EXPECT_FALSE(win.CTRL->EVEN->isChecked());
    EXPECT_TRUE(win.CTRL->RadioButton1->isChecked());
    for (QRadioButton* hidden :
         {win.CTRL->EVEN, win.CTRL->ODD, win.CTRL->NOPAR, win.CTRL->RadioButton1,
          win.CTRL->RadioButton2, win.CTRL->RadioButton3})
        EXPECT_FALSE(hidden->isVisible()) << "selected or not, never shown";
}

TEST_F(InventoryTest, ListsHoldTheirItemsAndShowThemAllWhenDroppedDown) {
    struct ListRow {
        ComboBox* list;
        // The number of items in the list. It is separate from rows, the most lines the drop-down
        // may show: PANEL has 4 items but allows 14 lines.
        int items;
        int rows;
        const char* first;
        const char* last;
        // The index selected at creation; -1 is Qt's value for no selection.
        int selected;
    };
    const ListRow lists[] = {
        {win.DEV[6]->Ut, 23, 23, "000 не используется (отключен)",
         "055 реверсивный клапан (2х-пол.) НЗ Вх.5", -1},
        {win.CTRL->PANEL, 4, 14, "000 нет", "003 ПУ КНС", -1},
        {win.CTRL->SPD, 7, 7, "1200", "57600", -1},
        {win.CTRL->PCSPD, 7, 7, "1200", "57600", 3},
        {win.CTRL->COM, 1, 14, "", "", -1},
    };
    for (const ListRow& row : lists) {
        SCOPED_TRACE(row.list->objectName().toStdString());
        EXPECT_EQ(row.list->count(), row.items);
        EXPECT_EQ(row.list->maxVisibleItems(), row.rows);
        EXPECT_EQ(row.list->itemText(0), QString::fromUtf8(row.first));
        EXPECT_EQ(row.list->itemText(row.items - 1), QString::fromUtf8(row.last));
        EXPECT_EQ(row.list->currentIndex(), row.selected);
        EXPECT_FALSE(row.list->isEditable());
        // The closed control may be narrower than its longest item, so the drop-down view needs a
        // minimum width of its own, at least the advance of the widest item text.
        int widest = 0;
        for (int i = 0; i < row.list->count(); ++i)
            widest =
                std::max(widest, row.list->fontMetrics().horizontalAdvance(row.list->itemText(i)));
        EXPECT_GE(row.list->view()->minimumWidth(), widest) << "dropped down, items are whole";
        EXPECT_EQ(row.list->view()->sizeHintForRow(0), 13);
        row.list->showPopup();
        // The popup is laid out while events are processed; its height and scroll range are only
        // meaningful afterwards.
        QApplication::processEvents();
        // Each line is 13 pixels high, and the smaller of the two counts decides: 23 lines for Ut
        // give 299 pixels, while PANEL needs only its 4 items, 52 pixels.
        EXPECT_GE(row.list->view()->viewport()->height(), 13 * std::min(row.rows, row.items));
        // A scroll range of zero means that nothing lies outside the view.
        EXPECT_EQ(row.list->view()->verticalScrollBar()->maximum(), 0) << "every item at once";
        row.list->hidePopup();
    }
}

// The wheel over a list the operator has not clicked is left to the window, which scrolls
// (the toolkit passes an ignored wheel event on to the parents).
TEST_F(InventoryTest, WheelChangesOnlyTheFocusedList) {
    ComboBox* list = win.DEV[2]->Ut;
    list->setCurrentIndex(4);
    // Sends one wheel notch downwards straight to the list and returns whether it was accepted. An
    // angle delta of 120 is one notch, and the negative sign moves a list to its next item.
    auto wheel = [list] {
        const QPointF at(20, 8);
        QWheelEvent event(at, list->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list, &event);
        return event.isAccepted();
    };
    EXPECT_FALSE(wheel());
    EXPECT_EQ(list->currentIndex(), 4);

    list->setFocus();
    // Focus is granted only in an active window. Stopping here keeps a missing focus from looking
    // like a fault in the wheel handling below.
    ASSERT_TRUE(list->hasFocus());
    EXPECT_TRUE(wheel());
    // One notch moves the selection by one item, from 4 to 5.
    EXPECT_EQ(list->currentIndex(), 5);
}

// The command buttons and the collapse marks keep their own hints; besides them only the
// controls of register fields (their description, place and colours) and the link lamp speak.
TEST_F(InventoryTest, HintsAreTheButtonsAndMarksOwnElseTheFieldsTooltips) {
    // Maps object names to the hints that are really set. It is compared as a whole with the
    // expected map, so a hint too many fails just as a missing or different one does.
    QMap<QString, QString> hints;
    for (QWidget* w : controls())
        if (!w->toolTip().isEmpty()) hints.insert(w->objectName(), w->toolTip());
    QMap<QString, QString> expected{
        {"MIN_CTRL", QStringLiteral("Свернуть")},
        {"GO_BUT", QStringLiteral("Ком. сигнал ПУСК")},
        {"ST_BUT", QStringLiteral("Ком. сигнал ОСТАНОВ")},
        {"RES_BUT", QStringLiteral("Сброс сигнала ПОЖАР")},
        {"RESTORE", QStringLiteral("Восстановление заводских настроек ГЛОР")},
        {"FIND", QStringLiteral("Определение подключенных модулей")},
        {"ONLINE", linkLampLegend()},
        {"COM", linkControlHint(LinkControl::Port)},
        {"SENDADR", linkControlHint(LinkControl::Address)},
        {"Labpcadr", linkControlHint(LinkControl::Address)},
        {"PCSPD", linkControlHint(LinkControl::Speed)},
        {"Labpcspd", linkControlHint(LinkControl::Speed)},
    };
    // Each module has four controls for the units of its delays, named like "Unittd1_3", and they
    // all share one hint.
    for (int k = 0; k < 10; ++k) {
        for (const char* unit : {"Unittd1", "Unittp1", "Unittd2", "Unittp2"})
            expected.insert(QStringLiteral("%1_%2").arg(QLatin1String(unit)).arg(k),
                            delayUnitHint());
    }
    for (int k = 0; k < 10; ++k)
        expected.insert(QStringLiteral("MIN_%1").arg(k), QStringLiteral("Свернуть"));
    // The field table supplies the rest. The module number of a field chooses the panel whose map
    // holds its controls, with COMMON_FIELD standing for the control panel. Inserting replaces an
    // entry of the same name, so the field's text would win over one listed above.
    for (const FieldDesc& f : fieldTable()) {
        const FieldControlMap& map =
            f.module == COMMON_FIELD ? win.CTRL->fields : win.DEV[f.module]->fields;
        const FieldControls* c = map.find(f.id);
        ASSERT_NE(c, nullptr);
        // A field uses only some of these controls; the others are null and are skipped. All that
        // exist, the label included, must show the same text.
        for (QWidget* w :
             std::initializer_list<QWidget*>{c->lamp, c->box, c->list, c->edit, c->label})
            if (w) expected.insert(w->objectName(), fieldToolTip(f));
        for (QAbstractButton* b : c->buttons)
            if (b) expected.insert(b->objectName(), fieldToolTip(f));
    }
    // Hidden controls (the parity buttons, the link's unused radio buttons) are not listed.
    for (auto it = expected.begin(); it != expected.end();)
        it = hints.contains(it.key()) || !win.findChild<QWidget*>(it.key()) ||
                     win.findChild<QWidget*>(it.key())->isVisibleTo(&win)
                 ? std::next(it)
                 : expected.erase(it);
    // By now an expected entry has been dropped only if its control exists, is hidden and has no
    // hint. An entry whose control is missing from the window stays in the map, so a renamed
    // control fails here instead of vanishing from the comparison.
    EXPECT_EQ(hints, expected);
    // Qt passes a hint request that a control does not answer on to its parent, so a hint on a
    // panel would pop up over all its silent controls.
    for (StripPanel* panel : win.panels()) EXPECT_TRUE(panel->toolTip().isEmpty());
}

// As created, before any indication: lamps green but the exchange lamp yellow, nothing
// checked or selected, entries empty but the three with a start value.
TEST_F(InventoryTest, ControlsStartAsCreated) {
    const QSet<QString> hidden{"EVEN",         "NOPAR",        "ODD",
                               "RadioButton1", "RadioButton2", "RadioButton3"};
    // Names that are not in this map look up as an empty string, which is the expected text of the
    // remaining entries.
    const QMap<QString, QString> editTexts{{"ADR", "0"}, {"DEL", "0"}, {"SENDADR", "1"}};
    int lamps = 0;
    for (QWidget* w : controls()) {
        const QString name = w->objectName();
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(w->isEnabled());
        EXPECT_EQ(w->isVisible(), !hidden.contains(name));
        if (auto* lamp = qobject_cast<Lamp*>(w)) {
            ++lamps;
            EXPECT_EQ(lamp->color(), name == "ONLINE" ? LampColor::Yellow : LampColor::Green);
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            // This matters for the check boxes and radio buttons; a push button that is not
            // checkable reports unchecked in any case.
            EXPECT_FALSE(button->isChecked());
        } else if (auto* edit = qobject_cast<LimitedLineEdit*>(w)) {
            EXPECT_EQ(edit->text(), editTexts.value(name));
            // The typing limit is four characters for DEL and three for the other entries.
            EXPECT_EQ(edit->typedLimit(), name == "DEL" ? 4 : 3);
        } else if (auto* list = qobject_cast<ComboBox*>(w)) {
            EXPECT_EQ(list->currentIndex(), name == "PCSPD" ? 3 : -1);
        }
    }
    // The sum is 90. A new lamp must be added here as well as in the per-module counts of the
    // naming test.
    EXPECT_EQ(lamps, 2 + 10 * 8 + 8);  // PUSK, ONLINE; eight per module; CS1..CU2, RELAY1..4
    const QProgressBar* bar = win.CTRL->LOAD_BAR;
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 70);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_FALSE(bar->isTextVisible());
}

// One entry and the keys sent to it. Cases may name the same entry again, since programText
// replaces whatever the case before left there.
struct TypingCase {
    const char* edit;
    const char* programText;  // put in with setText first
    const char* typed;        // digits; '<' is Backspace, '*' selects all
    const char* expected;
};

// Typed characters stop at the limit; text the program put in is shown whole and may only
// be shortened or replaced.
TEST_F(InventoryTest, EntriesLimitTypingButNotTheProgramsText) {
    // The limit counts what is already in the entry: "0" in ADR leaves room for two digits, so
    // "123" ends as "012". Text from the program is not cut, which QLineEdit's own maxLength would
    // do. With "123456" in SENDADR, Backspace leaves five characters, still over three, so the 7
    // is refused.
    const TypingCase cases[] = {
        {"TD1_3", "", "1234", "123"},
        {"DEL", "", "12345", "1234"},
        {"ADR", "0", "12", "012"},
        {"ADR", "0", "123", "012"},
        {"SENDADR", "123456", "7", "123456"},
        {"SENDADR", "123456", "<7", "12345"},  // shorter, still over the limit
        {"TP2_0", "123456", "*98", "98"},      // select all, then type
        {"DEL", "65535", "", "65535"},
    };
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " <- " + c.typed);
        auto* edit = win.findChild<LimitedLineEdit*>(c.edit);
        ASSERT_NE(edit, nullptr);
        edit->setText(QString::fromUtf8(c.programText));
        // Puts the cursor at the end without selecting anything, so that digits are appended and
        // Backspace removes the last character.
        edit->end(false);
        for (const char* p = c.typed; *p; ++p) {
            if (*p == '<') {
                QKeyEvent key(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
                QApplication::sendEvent(edit, &key);
                continue;
            }
            if (*p == '*') {
                edit->selectAll();
                continue;
            }
            // The line edit inserts the text of the event, not its key code, so both are filled
            // from the same digit.
            QKeyEvent key(QEvent::KeyPress, Qt::Key_0 + (*p - '0'), Qt::NoModifier,
                          QString(QChar(*p)));
            QApplication::sendEvent(edit, &key);
        }
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.expected));
    }
    auto* edit = win.DEV[5]->TP1;
    edit->clear();
    // The paste goes through the application clipboard and replaces its contents. The text is cut
    // to the three characters that fit, not refused as a whole.
    QApplication::clipboard()->setText("98765");
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(edit, &paste);
    EXPECT_EQ(edit->text(), "987") << "a paste is typing too";
}

TEST_F(InventoryTest, TabStopsAreTheFileButtonsAndTheSelectedRadioButtons) {
    // Reads the focus policies afresh at each call, because the set of tab stops changes with the
    // selected radio buttons.
    auto tabStops = [this] {
        QSet<QString> stops;
        for (QWidget* w : controls())
            if (w->focusPolicy() & Qt::TabFocus) stops.insert(w->objectName());
        return stops;
    };
    EXPECT_EQ(tabStops(), (QSet<QString>{"SAVE_CFG", "LOAD_CFG"})) << "nothing selected yet";
    // The scroll area is not among controls(), so it is asked separately; as a tab stop it would
    // take a turn in the round below.
    EXPECT_FALSE(win.scrollArea()->focusPolicy() & Qt::TabFocus);

    win.DEV[0]->TWO->setChecked(true);
    win.DEV[3]->R->setChecked(true);
    win.DEV[0]->CSNO->setChecked(true);
    win.CTRL->ODD->setChecked(true);  // never shown, never a stop
    const QSet<QString> expected{"SAVE_CFG", "LOAD_CFG", "TWO_0", "R_3", "CSNO"};
    EXPECT_EQ(tabStops(), expected);

    // The Tab key goes round exactly these, entering a group at its selected button.
    QSet<QString> visited;
    // Twelve steps over five stops go round more than twice, so a stop that is left out, or one
    // too many, shows up in the visited set.
    win.CTRL->SAVE_CFG->setFocus();
    for (int i = 0; i < 12; ++i) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        visited.insert(focused->objectName());
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(focused, &tab);
    }
    EXPECT_EQ(visited, expected);

    // The tab stop moves with the selection: ONE gains it and TWO, deselected by the group, loses
    // it.
    win.DEV[0]->ONE->setChecked(true);
    EXPECT_TRUE(win.DEV[0]->ONE->focusPolicy() & Qt::TabFocus);
    EXPECT_FALSE(win.DEV[0]->TWO->focusPolicy() & Qt::TabFocus);
}

// The widest decimal text of a register value, 0 to 65535, in these metrics.
QString widestRegisterText(const QFontMetrics& metrics) {
    QString widest;
    int widestAdvance = -1;
    // All values are measured, since in a proportional font the largest number need not be the
    // widest. Only a strictly wider text replaces the earlier one, so with digits of equal width
    // the result is "10000", the first with five digits.
    for (int value = 0; value <= 0xFFFF; ++value) {
        const QString text = QString::number(value);
        const int advance = metrics.horizontalAdvance(text);
        if (advance > widestAdvance) {
            widest = text;
            widestAdvance = advance;
        }
    }
    return widest;
}

// What the style leaves for the text of a button must hold the whole caption.
TEST_F(InventoryTest, EveryCaptionFitsItsControl) {
    for (QWidget* w : controls()) {
        SCOPED_TRACE(w->objectName().toStdString());
        const QFontMetrics metrics = w->fontMetrics();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            // The parity radio buttons are never shown, so their captions need no room.
            if (button->isHidden()) continue;
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            // The style is asked for the part of the control that holds the caption. Check boxes
            // and radio buttons lose the width of their indicator, so the plain width of the
            // control would promise too much.
            const auto element = qobject_cast<QCheckBox*>(w)      ? QStyle::SE_CheckBoxContents
                                 : qobject_cast<QRadioButton*>(w) ? QStyle::SE_RadioButtonContents
                                                                  : QStyle::SE_PushButtonContents;
            const QRect room = w->style()->subElementRect(element, &option, w);
            EXPECT_GE(room.width(), metrics.horizontalAdvance(button->text()));
            EXPECT_LE(room.right(), w->width());
        } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
            // Leaves 8 pixels before the title and 4 after it: a box 113 pixels wide has room for
            // a title of 101.
            EXPECT_LE(8 + metrics.horizontalAdvance(box->title()) + 4, box->width());
        } else if (auto* edit = qobject_cast<LimitedLineEdit*>(w)) {
            // The widest text the entry may hold, with the 2 px margins on either side and the
            // cursor after it: wider, the entry scrolls and hides its leading digits.
            const bool registerEntry = edit != win.CTRL->SENDADR;
            // Measuring 65536 texts is done once, with the font of the first entry reached. The
            // result serves all the others, so the register entries must share one font.
            static const QString widestValue = widestRegisterText(metrics);
            const QString widest =
                registerEntry ? widestValue : QString(edit->typedLimit(), QChar('9'));
            // Of a 36 pixel entry, 4 pixels go to the margins and 1 to the cursor, which leaves 31
            // for the digits.
            EXPECT_LE(metrics.horizontalAdvance(widest) + 2 * 2 + 1, edit->width())
                << widest.toStdString();
            // The entry ends before its label on the same line and covers no other control.
            for (QWidget* other :
                 w->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (other == w || other->isHidden()) continue;
                SCOPED_TRACE(other->objectName().toStdString());
                EXPECT_FALSE(other->geometry().intersects(w->geometry()));
                if (qobject_cast<QLabel*>(other) && other->y() == w->y() && other->x() > w->x()) {
                    // QRect::right() is the last column inside the rectangle. TD1 starts at 99 and
                    // is 36 wide, so it ends at 134, and its label starts at 138: 134 is below
                    // 137. At least one free column must remain between the two.
                    EXPECT_LT(w->geometry().right(), other->x() - 1);
                }
            }
            EXPECT_GE(w->x(), 2) << "inside the group box's frame";
        }
        if (qobject_cast<QLabel*>(w) || qobject_cast<LimitedLineEdit*>(w)) {
            // Nothing runs past its group box or into the next control on its line.
            EXPECT_LE(w->geometry().right(), w->parentWidget()->width() - 1);
            if (auto* label = qobject_cast<QLabel*>(w)) {
                EXPECT_GE(label->width(), metrics.horizontalAdvance(label->text()));
            }
        }
    }
}

}  // namespace
}  // namespace zarvo
