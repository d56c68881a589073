// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/module_panel.h"

#include "image/field_captions.h"
#include "image/field_tooltips.h"
#include "image/list_items.h"
#include "image/register_image.h"
#include "ui/window/control_factory.h"
#include "ui/window/strip_layout.h"

namespace zarvo {
namespace {

// The start-source and blocking check boxes stand in two columns of five, 16 px apart.
QRect maskBoxGeometry(int j, int firstTop) {
    // The first five boxes fill the left column, the rest the right one. For j = 7 and firstTop =
    // 32 the box stands at 128, 32 + 16 * 2 = 64.
    return {j < 5 ? 8 : 128, firstTop + 16 * (j % 5), 97, 17};
}

}  // namespace

// The build methods read k_ and register into fields, so both are initialised before the body
// runs. By default Qt's Tab order follows the order in which widgets are created, so reordering
// the build calls also changes how the keyboard moves through the panel.
ModulePanel::ModulePanel(int k, QWidget* parent)
    : StripPanel(QStringLiteral("DEV_%1").arg(k), DEV_WIDTH, parent), fields(k), k_(k) {
    NAME = makeLabel(this, QStringLiteral("NAME_%1").arg(k), moduleName(k), k == 0 ? 104 : 96, 8);
    buildDrive();
    buildInputs();
    // On the other modules these members keep their nullptr defaults, so code that touches them
    // has to check k_ first, as lamps() and grayMasterLamps() do.
    if (k == 0) buildCommandSignals();
    buildRelays();
    buildMasks();
    STATE = fields.add(FieldId::STATE, makeLamp(this, {}, 16, 672));
    Labstate = makeCaptionLabel(this, fieldOf(FieldId::STATE, k), 34, 672);
}

void ModulePanel::buildDrive() {
    const QString s = QStringLiteral("_%1").arg(k_);
    // The explicit return type keeps the result a reference; a deduced one would copy the
    // descriptor at each call.
    const auto field = [this](FieldId id) -> const FieldDesc& { return fieldOf(id, k_); };
    // The delay entries end 3 px before their labels at 138 and reach left towards the drive
    // count buttons, which end at 97.
    constexpr int DELAY_LEFT = 135 - EDIT5_WIDTH;
    // The title is read from the entry of one field in the group, here Ut. Controls made with DRV
    // as parent are placed relative to the box, not to the panel.
    DRV = makeGroupBox(this, "DRV" + s, wordsOf(field(FieldId::Ut)).group, {8, 24, 242, 137});
    Ut = fields.add(FieldId::Ut, makeList(DRV, {}, choiceCaptions(field(FieldId::Ut)),
                                          DRIVE_TYPE_COUNT, {9, 16, 224, 19}));
    const QStringList drives = choiceCaptions(field(FieldId::DRIVES));
    // ONE and TWO are two choices of a single field: the number given to addChoice is also the
    // index of the caption in drives, and the two must stay in step.
    ONE =
        fields.addChoice(FieldId::DRIVES, 0, makeRadioButton(DRV, {}, drives[0], {8, 40, 89, 17}));
    TWO =
        fields.addChoice(FieldId::DRIVES, 1, makeRadioButton(DRV, {}, drives[1], {8, 56, 89, 17}));
    Cd = fields.add(FieldId::Cd,
                    makeCheckBox(DRV, {}, wordsOf(field(FieldId::Cd)).caption, {112, 40, 121, 17}));
    TD1 = fields.addEdit(FieldId::TD1, makeEdit(DRV, {}, 3, {DELAY_LEFT, 64, EDIT5_WIDTH, 13}));
    Labtd1 = makeCaptionLabel(DRV, field(FieldId::TD1), 138, 64);
    TP1 = fields.addEdit(FieldId::TP1, makeEdit(DRV, {}, 3, {DELAY_LEFT, 80, EDIT5_WIDTH, 13}));
    Labtp1 = makeCaptionLabel(DRV, field(FieldId::TP1), 138, 80);
    TD2 = fields.addEdit(FieldId::TD2, makeEdit(DRV, {}, 3, {DELAY_LEFT, 96, EDIT5_WIDTH, 13}));
    Labtd2 = makeCaptionLabel(DRV, field(FieldId::TD2), 138, 96);
    TP2 = fields.addEdit(FieldId::TP2, makeEdit(DRV, {}, 3, {DELAY_LEFT, 112, EDIT5_WIDTH, 13}));
    Labtp2 = makeCaptionLabel(DRV, field(FieldId::TP2), 138, 112);
    // The unit just after each delay's caption, as "Задержка вкл. 1, с".
    const std::array<QLabel*, 4> captions{Labtd1, Labtp1, Labtd2, Labtp2};
    const char* const unitNames[] = {"Unittd1", "Unittp1", "Unittd2", "Unittp2"};
    // Runs after the four captions exist, because each unit starts where its caption ends: a
    // caption at 138 that is 90 px wide puts the unit at 228. captions, unitNames and DELAY_UNITS
    // share one order, TD1, TP1, TD2, TP2.
    for (std::size_t i = 0; i < captions.size(); ++i) {
        const QLabel* caption = captions[i];
        DELAY_UNITS[i] = makeLabel(DRV, unitNames[i] + s, QStringLiteral(", ") + delayUnit(),
                                   caption->x() + caption->width(), caption->y());
        DELAY_UNITS[i]->setToolTip(delayUnitHint());
    }
    OUT1 = fields.add(FieldId::OUT1, makeLamp(DRV, {}, 8, 96));
    Labout1 = makeCaptionLabel(DRV, field(FieldId::OUT1), 26, 96);
    OUT2 = fields.add(FieldId::OUT2, makeLamp(DRV, {}, 8, 112));
    Labout2 = makeCaptionLabel(DRV, field(FieldId::OUT2), 26, 112);
}

void ModulePanel::buildInputs() {
    const QString s = QStringLiteral("_%1").arg(k_);
    const FieldDesc& contacts = fieldOf(FieldId::CONTACTS, k_);
    const int width = k_ == 0 ? 129 : 241;  // module 0 shares the row with "Ком. сигналы"
    INPUTS = makeGroupBox(this, "INPUTS" + s, wordsOf(contacts).group, {8, 168, width, 161});
    const QStringList modes = choiceCaptions(contacts);
    // Radio buttons with the same parent exclude one another, so these three need INPUTS as their
    // common parent. Module 0's command-signal buttons have their own box and are chosen
    // independently.
    R = fields.addChoice(FieldId::CONTACTS, 0,
                         makeRadioButton(INPUTS, {}, modes[0], {8, 16, 89, 17}));
    NZ = fields.addChoice(FieldId::CONTACTS, 1,
                          makeRadioButton(INPUTS, {}, modes[1], {8, 32, 89, 17}));
    NO = fields.addChoice(FieldId::CONTACTS, 2,
                          makeRadioButton(INPUTS, {}, modes[2], {8, 48, 89, 17}));
    // j is the digit in the name, while familyMember and the arrays count from 0, hence j - 1. The
    // lamps stand at tops 72 to 136, 16 px apart, below the last radio button.
    for (int j = 1; j <= 5; ++j) {
        const FieldId id = familyMember(FieldId::IN1, j - 1);
        IN[j - 1] = fields.add(id, makeLamp(INPUTS, {}, 8, 56 + 16 * j));
        Labin[j - 1] = makeCaptionLabel(INPUTS, fieldOf(id, k_), 26, 56 + 16 * j);
    }
}

void ModulePanel::buildRelays() {
    const QString s = QStringLiteral("_%1").arg(k_);
    RELAYS = makeGroupBox(this, "RELAYS" + s, wordsOf(fieldOf(FieldId::O1, k_)).group,
                          {8, 336, 241, 89});
    for (int j = 1; j <= 4; ++j) {
        const FieldId option = familyMember(FieldId::O1, j - 1);
        O[j - 1] = fields.add(option, makeCheckBox(RELAYS, {}, wordsOf(fieldOf(option, k_)).caption,
                                                   {8, 16 * j, 153, 17}));
        // The master unit's relay lamps stand on the lines of the options, 2 px lower.
        if (k_ == 0)
            RELAY[j - 1] = fields.add(familyMember(FieldId::RELAY1, j - 1),
                                      makeLamp(RELAYS, {}, 216, 2 + 16 * j));
    }
}

void ModulePanel::buildMasks() {
    const FieldDesc& start = fieldOf(FieldId::FIN, k_);
    const FieldDesc& block = fieldOf(FieldId::BIN, k_);
    const QStringList startBoxes = choiceCaptions(start);
    const QStringList blockBoxes = choiceCaptions(block);
    // The two number ranges do not meet: k_ + 1 gives 1 to 10 and k_ + 11 gives 11 to 20 over the
    // ten modules. Module 3 has GroupBox4 and GroupBox14.
    FIN_BOX = makeGroupBox(this, QStringLiteral("GroupBox%1").arg(k_ + 1), wordsOf(start).group,
                           {8, 432, 241, 121});
    // The choice after the last module index, so startBoxes must hold MODULE_COUNT + 1 captions.
    // It takes the top line of the box, which is why the FIN boxes begin at 32 and the BIN boxes
    // at 16.
    FINA = fields.addChoice(FieldId::FIN, MODULE_COUNT,
                            makeCheckBox(FIN_BOX, {}, startBoxes[MODULE_COUNT], {8, 16, 217, 17}));
    BIN_BOX = makeGroupBox(this, QStringLiteral("GroupBox%1").arg(k_ + 11), wordsOf(block).group,
                           {8, 560, 241, 105});
    // FIN and BIN have ten elements and maskBoxGeometry has room for two columns of five, so
    // MODULE_COUNT cannot exceed 10 without changing all three.
    for (int j = 0; j < MODULE_COUNT; ++j) {
        FIN[j] = fields.addChoice(FieldId::FIN, j,
                                  makeCheckBox(FIN_BOX, {}, startBoxes[j], maskBoxGeometry(j, 32)));
        BIN[j] = fields.addChoice(FieldId::BIN, j,
                                  makeCheckBox(BIN_BOX, {}, blockBoxes[j], maskBoxGeometry(j, 16)));
    }
}

void ModulePanel::buildCommandSignals() {
    const FieldDesc& mode = fieldOf(FieldId::CS_MODE, 0);
    // Shares top and height with module 0's narrower INPUTS box, which ends at 8 + 129 = 137. Its
    // right edge, 144 + 105 = 249, lines up with that of the full-width boxes, 8 + 241.
    CS = makeGroupBox(this, "CS", wordsOf(mode).group, {144, 168, 105, 161});
    const QStringList modes = choiceCaptions(mode);
    CSR = fields.addChoice(FieldId::CS_MODE, 0, makeRadioButton(CS, {}, modes[0], {8, 16, 81, 17}));
    CSNZ =
        fields.addChoice(FieldId::CS_MODE, 1, makeRadioButton(CS, {}, modes[1], {8, 32, 81, 17}));
    CSNO =
        fields.addChoice(FieldId::CS_MODE, 2, makeRadioButton(CS, {}, modes[2], {8, 48, 81, 17}));
    CS1 = fields.add(FieldId::CS1, makeLamp(CS, {}, 8, 72));
    Labgor = makeCaptionLabel(CS, fieldOf(FieldId::CS1, 0), 26, 72);
    CS2 = fields.add(FieldId::CS2, makeLamp(CS, {}, 8, 88));
    Labstr = makeCaptionLabel(CS, fieldOf(FieldId::CS2, 0), 26, 88);
    // Starts at 120, not 104: one empty line separates the CU pair from the CS pair.
    CU1 = fields.add(FieldId::CU1, makeLamp(CS, {}, 8, 120));
    Labgou = makeCaptionLabel(CS, fieldOf(FieldId::CU1, 0), 26, 120);
    CU2 = fields.add(FieldId::CU2, makeLamp(CS, {}, 8, 136));
    Labstu = makeCaptionLabel(CS, fieldOf(FieldId::CU2, 0), 26, 136);
}

std::vector<Lamp*> ModulePanel::lamps() const {
    std::vector<Lamp*> all{OUT1, OUT2};
    all.insert(all.end(), IN.begin(), IN.end());
    all.push_back(STATE);
    // The check keeps null pointers out of the list. It holds 8 lamps on modules 1 to 9 and 16 on
    // module 0.
    if (k_ == 0) {
        all.insert(all.end(), {CS1, CS2, CU1, CU2});
        all.insert(all.end(), RELAY.begin(), RELAY.end());
    }
    return all;
}

void ModulePanel::grayOutputsAndInputs() {
    OUT1->setColor(LampColor::Gray);
    OUT2->setColor(LampColor::Gray);
    for (Lamp* lamp : IN) lamp->setColor(LampColor::Gray);
}

void ModulePanel::grayState() {
    STATE->setColor(LampColor::Gray);
}

void ModulePanel::grayMasterLamps() {
    // The relay and command-signal pointers are null on the other modules, so the loops below must
    // not run there.
    if (k_ != 0) return;
    for (Lamp* relay : RELAY) relay->setColor(LampColor::Gray);
    for (Lamp* lamp : {CS1, CS2, CU1, CU2}) lamp->setColor(LampColor::Gray);
}

bool ModulePanel::outputsGray() const {
    // OUT1 answers for the whole group that grayOutputsAndInputs() paints together; a change of
    // colour on OUT2 or an input lamp alone is not noticed here.
    return OUT1->color() == LampColor::Gray;
}

}  // namespace zarvo
