// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/control_panel.h"

#include "image/commands.h"
#include "image/field_captions.h"
#include "image/field_tooltips.h"
#include "image/list_items.h"
#include "link/exchange.h"
#include "ui/window/control_factory.h"
#include "ui/window/strip_layout.h"

namespace zarvo {
namespace {

// Builds the controls of the panel at fixed places and ties them to its signals. The constructor
// calls one build step for each larger group; each step makes its group box first, as the parent
// of the controls inside. Controls that stand for a controller field are also registered in
// `fields`, the others are only kept as members. Once built, state comes in through the small
// setters, and clicks, address changes and lamp changes go out as signals, so users of the panel
// need not touch those widgets.
const int PCSPD_DEFAULT = speedIndexOf(9600);

}  // namespace

// The groups are placed by hand, 7 px apart: the commands start at 24 and are 161 high, so the
// next group stands at 24 + 161 + 7 = 192. Making one taller means moving all below it.
ControlPanel::ControlPanel(QWidget* parent)
    : StripPanel("CTRL", CTRL_WIDTH, parent), fields(COMMON_FIELD) {
    CTRL_NAME = makeLabel(this, "CTRL_NAME", moduleName(COMMON_FIELD), 48, 8);
    buildCommands();
    const FieldDesc& panel = fieldOf(FieldId::PANEL, COMMON_FIELD);
    PU = makeGroupBox(this, "PU", wordsOf(panel).group, {8, 192, 113, 49});
    PANEL =
        fields.add(FieldId::PANEL, makeList(PU, {}, choiceCaptions(panel), 14, {9, 16, 96, 19}));
    buildNetwork();
    VERSION = makeGroupBox(this, "VERSION", wordsOf(fieldOf(FieldId::VER, COMMON_FIELD)).group,
                           {8, 376, 113, 49});
    VER = fields.add(FieldId::VER, makeLabel(VERSION, {}, QString(), 8, 20));
    VER->resize(97, 13);  // room for any version text, which the program sets later
    buildLink();
    buildConfigFile();
    ONLINE = makeLamp(this, "ONLINE", 16, 672, LampColor::Yellow);
    ONLINE->setToolTip(linkLampLegend());
    Labonline = makeLabel(this, "Labonline", QStringLiteral("Обмен"), 34, 672);

    // A new Button needs a place in this list and a case in button(), which otherwise returns null
    // and leaves nothing to connect. `b` is captured by value, as the click comes long after the
    // loop.
    for (Button b : {Button::Find, Button::SaveConfig, Button::LoadConfig}) {
        connect(button(b), &QPushButton::clicked, this, [this, b] { emit buttonClicked(b); });
    }
    // Connected after buildLink() has put in the first address, so that text is not signalled;
    // read it with slaveAddressText().
    connect(SENDADR, &QLineEdit::textChanged, this, &ControlPanel::slaveAddressChanged);
}

// The same colour again is silent. The signal comes after the change, so a receiver that asks the
// lamp finds the new colour.
void ControlPanel::setLinkLamp(LampColor color) {
    if (ONLINE->color() == color) return;
    ONLINE->setColor(color);
    emit linkLampChanged(color);
}

void ControlPanel::setRunLamp(LampColor color) {
    PUSK->setColor(color);
}

void ControlPanel::clearVersion() {
    VER->clear();
}

void ControlPanel::setLoadBar(int position) {
    // QProgressBar ignores a value outside its range: a position above the maximum leaves the bar
    // where it stood.
    LOAD_BAR->setValue(position);
}

QString ControlPanel::slaveAddressText() const {
    return SENDADR->text();
}

void ControlPanel::setSlaveAddressText(const QString& text) {
    SENDADR->setText(text);
}

QPushButton* ControlPanel::button(Button b) const {
    switch (b) {
        case Button::Find:
            return FIND;
        case Button::SaveConfig:
            return SAVE_CFG;
        case Button::LoadConfig:
            return LOAD_CFG;
    }
    return nullptr;
}

void ControlPanel::buildCommands() {
    const FieldDesc& pusk = fieldOf(FieldId::PUSK, COMMON_FIELD);
    CMD = makeGroupBox(this, "CMD", wordsOf(pusk).group, {8, 24, 113, 161});
    PUSK = fields.add(FieldId::PUSK, makeLamp(CMD, {}, 8, 20));
    Labpusk = makeCaptionLabel(CMD, pusk, 26, 20);
    const auto button = [this](CommandId id, QRect geometry) {
        const Command& c = commandOf(id);
        QPushButton* b = makeButton(CMD, c.button, QString::fromUtf8(c.caption),
                                    QString::fromUtf8(c.hint), geometry);
        // `id` is copied into the handler, since the parameter is gone by the time of a click.
        connect(b, &QPushButton::clicked, this, [this, id] { emit commandClicked(id); });
        return b;
    };
    GO_BUT = button(CommandId::Start, {8, 38, 96, 23});
    ST_BUT = button(CommandId::Stop, {8, 65, 96, 23});
    RES_BUT = button(CommandId::FireAlarmReset, {8, 99, 96, 23});
    RESTORE = button(CommandId::FactoryRestore, {8, 126, 96, 23});
}

void ControlPanel::buildNetwork() {
    // Without the written return type the lambda would return a copy of the description.
    const auto field = [](FieldId id) -> const FieldDesc& { return fieldOf(id, COMMON_FIELD); };
    NET = makeGroupBox(this, "NET", wordsOf(field(FieldId::ADR)).group, {8, 248, 113, 121});
    // The two register entries start just inside the frame, their labels in one column.
    ADR = fields.addEdit(FieldId::ADR, makeEdit(NET, {}, 3, {3, 18, EDIT5_WIDTH, 13}, "0"));
    Labadr = makeCaptionLabel(NET, field(FieldId::ADR), 40, 18);
    FIND = makeButton(NET, MODULE_SEARCH.button, QString::fromUtf8(MODULE_SEARCH.caption),
                      QString::fromUtf8(MODULE_SEARCH.hint), {80, 14, 23, 23});
    Labspd = makeCaptionLabel(NET, field(FieldId::SPD), 8, 44);
    SPD = fields.add(FieldId::SPD, makeList(NET, {}, choiceCaptions(field(FieldId::SPD)),
                                            LINE_SPEED_COUNT, {8, 60, 97, 19}));
    DEL = fields.addEdit(FieldId::DEL, makeEdit(NET, {}, 4, {3, 94, EDIT5_WIDTH, 13}, "0"));
    Labdel = makeCaptionLabel(NET, field(FieldId::DEL), 40, 94);
    // The number given to addChoice() also picks the caption and the two must agree: EVEN is
    // choice 2 and takes parity[2]. The list must hold at least three captions, as the index is
    // not checked here.
    const QStringList parity = choiceCaptions(field(FieldId::PARITY));
    EVEN = fields.addChoice(FieldId::PARITY, 2,
                            makeHiddenRadioButton(NET, {}, parity[2], {72, 8, 41, 17}));
    NOPAR = fields.addChoice(FieldId::PARITY, 0,
                             makeHiddenRadioButton(NET, {}, parity[0], {72, 24, 89, 17}));
    ODD = fields.addChoice(FieldId::PARITY, 1,
                           makeHiddenRadioButton(NET, {}, parity[1], {72, 40, 49, 17}));
}

void ControlPanel::buildLink() {
    // The line's own address, speed and parity, in the words of the controller's network.
    const auto words = [](FieldId id) { return wordsOf(fieldOf(id, COMMON_FIELD)); };
    const QStringList parity = choiceCaptions(fieldOf(FieldId::PARITY, COMMON_FIELD));
    INTERCOM = makeGroupBox(this, "INTERCOM", QStringLiteral("Связь"), {8, 432, 113, 121});
    COM = makeList(INTERCOM, "COM", {QString()}, 14, {8, 16, 97, 19});
    SENDADR = makeEdit(INTERCOM, "SENDADR", 3, {8, 50, EDIT3_WIDTH, 13}, "1");
    Labpcadr = makeLabel(INTERCOM, "Labpcadr", words(FieldId::ADR).caption, 37, 50);
    Labpcspd = makeLabel(INTERCOM, "Labpcspd", words(FieldId::SPD).caption, 8, 76);
    PCSPD = makeList(INTERCOM, "PCSPD", networkSpeedItems(), LINE_SPEED_COUNT, {8, 92, 97, 19});
    // makeList() leaves nothing selected, so the start value is set here. It is an index, not a
    // speed: networkSpeedItems() must keep the order that speedIndexOf() counts in.
    PCSPD->setCurrentIndex(PCSPD_DEFAULT);
    // These set the computer's side of the line; the controller's own address and speed are
    // the fields of "Сеть", written to it.
    COM->setToolTip(linkControlHint(LinkControl::Port));
    SENDADR->setToolTip(linkControlHint(LinkControl::Address));
    PCSPD->setToolTip(linkControlHint(LinkControl::Speed));
    // Copied from the controls, so these lines must follow the ones that set their hints.
    Labpcadr->setToolTip(SENDADR->toolTip());
    Labpcspd->setToolTip(PCSPD->toolTip());
    // The numbers in these names are not parity indexes: RadioButton1 takes parity[0] and
    // RadioButton3 parity[1]. None of the three is registered in `fields`.
    RadioButton2 = makeHiddenRadioButton(INTERCOM, "RadioButton2", parity[2], {72, 40, 41, 17});
    RadioButton1 = makeHiddenRadioButton(INTERCOM, "RadioButton1", parity[0], {72, 56, 89, 17});
    RadioButton3 = makeHiddenRadioButton(INTERCOM, "RadioButton3", parity[1], {72, 72, 49, 17});
}

void ControlPanel::buildConfigFile() {
    CONFILE = makeGroupBox(this, "CONFILE", QStringLiteral("Конфигурация"), {8, 560, 113, 105});
    LOAD_BAR = new QProgressBar(CONFILE);
    LOAD_BAR->setObjectName("LOAD_BAR");
    LOAD_BAR->setGeometry(8, 20, 96, 13);
    LOAD_BAR->setRange(0, Exchange::LOAD_BAR_MAX);
    LOAD_BAR->setValue(0);
    LOAD_BAR->setTextVisible(false);
    // The last argument makes these two buttons tab stops; the other buttons of the panel leave it
    // out and take the focus by a click only.
    SAVE_CFG = makeButton(CONFILE, "SAVE_CFG", QStringLiteral("Сохранить"), QString(),
                          {8, 38, 96, 23}, true);
    LOAD_CFG = makeButton(CONFILE, "LOAD_CFG", QStringLiteral("Загрузить"), QString(),
                          {8, 65, 96, 23}, true);
}

}  // namespace zarvo
