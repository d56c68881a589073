// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/bindings/field_bindings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>

#include "image/field_codec.h"
#include "ui/widgets/limited_line_edit.h"
#include "ui/window/main_window.h"

namespace zarvo {

namespace {

// Ties each entry of the field table to its widgets and moves values both ways between those
// widgets and the register images. The constructor binds the fields, connects their change signals
// and fixes a painting order. ShowImage then paints controls in that order with showing_ set,
// which stops committed() from treating the repaint as operator input. An operator's change goes
// through committed(), which collects that one field and passes its register, bits and value to
// commit_. CollectImage gathers the collected fields through the same collect().
int checkedButton(const std::array<QAbstractButton*, 11>& buttons, int count) {
    for (int i = 0; i < count; ++i) {
        if (buttons[static_cast<std::size_t>(i)]->isChecked()) return i;
    }
    return -1;
}

void setChecked(QAbstractButton* button, bool checked) {
    if (button->isChecked() != checked) button->setChecked(checked);
}

// Lamps whose state the operator switches: the outputs and the relays.
bool isSwitchedLamp(const FieldDesc& f) {
    return (f.kind == FieldKind::ThreeStateLamp || f.kind == FieldKind::TwoStateLamp) &&
           f.collected();
}

// Control `j` of a field: a radio group's button or a mask box by its index, else the one.
const QWidget* controlOf(const FieldControls& c, const FieldDesc& f, int j) {
    switch (f.kind) {
        case FieldKind::ThreeStateLamp:
        case FieldKind::TwoStateLamp:
        case FieldKind::FaultLamp:
        case FieldKind::CommandLamp:
            return c.lamp;
        case FieldKind::CheckBox:
            return c.box;
        case FieldKind::RadioGroup:
        case FieldKind::MaskBoxes:
            // Only these two kinds use j; for the others each index gives the same single widget.
            return c.buttons[static_cast<std::size_t>(j)];
        case FieldKind::DriveTypeList:
        case FieldKind::IndexList:
            return c.list;
        case FieldKind::NumberEdit:
            return c.edit;
        case FieldKind::VersionLabel:
            return c.label;
    }
    return nullptr;
}

}  // namespace

// All bindings must exist before signals are connected: the handlers keep an index into bindings_,
// so its order must not change afterwards.
FieldBindings::FieldBindings(MainWindow& window) : window_(window) {
    bindings_.reserve(fieldTable().size());
    for (const FieldDesc& field : fieldTable()) bindings_.push_back(bind(field));
    for (std::size_t i = 0; i < bindings_.size(); ++i) connectChanges(i);
    shownOrder_ = partsInWindowOrder();
}

FieldBindings::~FieldBindings() {
    // The connections use the controls as their context object, not this one, so Qt would not drop
    // them when the bindings go. Their lambdas hold this, and the controls can outlive it.
    for (const QMetaObject::Connection& c : connections_) QObject::disconnect(c);
}

// Looks the field's widgets up in the common panel or in the panel of its module. A missing
// widget, or a number field of the wrong widget class, ends the program here, so later code uses
// the pointers without checks.
FieldBindings::Binding FieldBindings::bind(const FieldDesc& field) const {
    const FieldControlMap& panel =
        field.module == COMMON_FIELD ? window_.CTRL->fields
                                     : window_.DEV[static_cast<std::size_t>(field.module)]->fields;
    const FieldControls* controls = panel.find(field.id);
    if (controls == nullptr) qFatal("no control for %s", qPrintable(controlName(field)));
    Binding b;
    static_cast<FieldControls&>(b) = *controls;
    // Points at the table's own entry, not a copy; toggle(const FieldDesc&) relies on that
    // address.
    b.field = &field;
    if (field.kind == FieldKind::NumberEdit) {
        b.entry = qobject_cast<LimitedLineEdit*>(b.edit);
        if (b.entry == nullptr) qFatal("%s is no entry field", qPrintable(controlName(field)));
        b.entry->setCommitRule(true);
    }
    return b;
}

// Every change of a control outside ShowImage is the operator's, and is committed at once;
// an entry only when it is whole.
void FieldBindings::connectChanges(std::size_t i) {
    const Binding& b = bindings_[i];
    const FieldDesc& f = *b.field;
    auto commit = [this, i] { committed(i); };
    switch (f.kind) {
        case FieldKind::CheckBox:
            connections_.push_back(
                QObject::connect(b.box, &QAbstractButton::toggled, b.box, commit));
            break;
        case FieldKind::RadioGroup:
            for (int j = 0; j < f.choiceCount; ++j) {
                QAbstractButton* button = b.buttons[static_cast<std::size_t>(j)];
                // ShowImage toggles a button only when it clears the hold, so any toggle ends it.
                connections_.push_back(
                    QObject::connect(button, &QAbstractButton::toggled, button, [this, i](bool on) {
                        // Must come before the commit, because collect() reports no choice while
                        // the group is held. Choosing another button toggles two of them, the old
                        // one off and the new one on; only the one going on commits, so a choice
                        // is handed over once.
                        bindings_[i].held = false;
                        if (on) committed(i);
                    }));
            }
            break;
        case FieldKind::MaskBoxes:
            for (int j = 0; j < f.choiceCount; ++j) {
                QAbstractButton* box = b.buttons[static_cast<std::size_t>(j)];
                connections_.push_back(
                    QObject::connect(box, &QAbstractButton::toggled, box, commit));
            }
            break;
        case FieldKind::DriveTypeList:
        case FieldKind::IndexList:
            connections_.push_back(
                QObject::connect(b.list, &QComboBox::currentIndexChanged, b.list, commit));
            break;
        case FieldKind::NumberEdit:
            connections_.push_back(
                QObject::connect(b.entry, &LimitedLineEdit::committed, b.entry, commit));
            break;
        case FieldKind::ThreeStateLamp:
        case FieldKind::TwoStateLamp:
            // The outputs and relays toggle on the release of any mouse button.
            if (isSwitchedLamp(f))
                connections_.push_back(
                    QObject::connect(b.lamp, &Lamp::released, b.lamp, [this, i] { toggle(i); }));
            break;
        case FieldKind::FaultLamp:
        case FieldKind::CommandLamp:
        case FieldKind::VersionLabel:
            break;
    }
}

// Splits fields into single controls, so a radio group with three buttons gives parts {i,0}, {i,1}
// and {i,2}, which other fields' controls may come between. They are sorted top to bottom, then
// left to right.
std::vector<FieldBindings::Part> FieldBindings::partsInWindowOrder() const {
    struct Placed {
        Part part;
        QPoint at;
    };
    std::vector<Placed> placed;
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        const Binding& b = bindings_[i];
        const FieldDesc& f = *b.field;
        const bool buttons = f.kind == FieldKind::RadioGroup || f.kind == FieldKind::MaskBoxes;
        for (int j = 0; j < (buttons ? f.choiceCount : 1); ++j) {
            const QWidget* control = controlOf(b, f, j);
            // Positions are mapped to the window because controls sit in different panels. They
            // are read once, at construction; later layout changes do not alter the order.
            placed.push_back({{i, j}, control->mapTo(&window_, QPoint(0, 0))});
        }
    }
    // Stable, so controls at the same point keep the order of the field table.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.at.y() != b.at.y() ? a.at.y() < b.at.y() : a.at.x() < b.at.x();
    });
    std::vector<Part> parts;
    parts.reserve(placed.size());
    for (const Placed& p : placed) parts.push_back(p.part);
    return parts;
}

void FieldBindings::ShowImage(const Image& device, const Image& setting) {
    // The caller's buffers may change while controls emit signals.
    const Image shownDevice = device;
    const Image shownSetting = setting;
    // The earlier value is restored at the end, so a ShowImage called from inside another does not
    // clear the flag while the outer one is still painting.
    const bool nested = showing_;
    showing_ = true;
    for (const Part& part : shownOrder_)
        show(bindings_[part.binding], part.control, shownDevice, shownSetting);
    showing_ = nested;
}

void FieldBindings::CollectImage(Image& image) const {
    for (const Binding& binding : bindings_) {
        // Passing false means that a guarded list which is dropped down counts as having no
        // choice, since its selection may be out of step with the image.
        if (binding.field->collected()) collect(binding, image, false);
    }
}

// Shows one control of the binding: `control` picks a radio group's button or a mask box.
void FieldBindings::show(Binding& b, int control, const Image& device, const Image& setting) {
    const FieldDesc& f = *b.field;
    const Image& image = shownImageOf(device, setting, f);
    switch (f.kind) {
        case FieldKind::ThreeStateLamp:
        case FieldKind::TwoStateLamp:
        case FieldKind::FaultLamp:
        case FieldKind::CommandLamp: {
            // The state is kept apart from the colour, as the lamp can be painted by other rules;
            // collect() stores b.on and not what the lamp shows.
            if (isSwitchedLamp(f)) b.on = fieldValue(setting, f) != 0;
            const LampColor color = lampColorOf(device, setting, f);
            if (b.lamp->color() != color) b.lamp->setColor(color);
            break;
        }
        case FieldKind::CheckBox:
            setChecked(b.box, isCheckedIn(image, f));
            break;
        case FieldKind::RadioGroup: {
            const int choice = choiceOf(image, f);
            // With no button for the image's value the group keeps its choice, but that choice
            // is not the image's value.
            b.held = choice < 0;
            // Called once per button of the group, with the same choice each time. For choice 2,
            // the calls for buttons 0 and 1 change nothing and the call for button 2 checks it.
            if (choice == control) setChecked(b.buttons[static_cast<std::size_t>(control)], true);
            break;
        }
        case FieldKind::DriveTypeList:
        case FieldKind::IndexList: {
            // A guarded list that the operator has open is left alone, so the selection does not
            // move under the pointer.
            if (f.openListGuard && b.list->isDroppedDown()) break;
            const int item = choiceOf(image, f);
            if (b.list->currentIndex() != item) b.list->setCurrentIndex(item);
            break;
        }
        case FieldKind::NumberEdit:
            b.entry->showText(textOf(image, f));
            break;
        case FieldKind::MaskBoxes:
            setChecked(b.buttons[static_cast<std::size_t>(control)],
                       isMaskBoxCheckedIn(image, f, control));
            break;
        case FieldKind::VersionLabel: {
            const QString text = textOf(image, f);
            if (b.label->text() != text) b.label->setText(text);
            break;
        }
    }
}

// Writes the field's value into the image and returns whether there was one to store. byOperator
// is true for a change just made at the control and false for a sweep over all fields.
bool FieldBindings::collect(const Binding& b, Image& image, bool byOperator) const {
    const FieldDesc& f = *b.field;
    switch (f.kind) {
        case FieldKind::ThreeStateLamp:
        case FieldKind::TwoStateLamp:
            return isSwitchedLamp(f) && storeSwitched(image, f, b.on);
        case FieldKind::CheckBox:
            return storeChecked(image, f, b.box->isChecked());
        case FieldKind::RadioGroup:
            // A held group still has a checked button, but it does not stand for the image's
            // value, so -1 is passed in place of its index.
            return storeChoice(image, f, b.held ? -1 : checkedButton(b.buttons, f.choiceCount));
        case FieldKind::DriveTypeList:
        case FieldKind::IndexList: {
            // An operator's pick counts even if the list is still dropped down when its signal
            // arrives.
            const bool guarded = !byOperator && f.openListGuard && b.list->isDroppedDown();
            return storeChoice(image, f, guarded ? -1 : b.list->currentIndex());
        }
        case FieldKind::NumberEdit:
            // Takes the last committed text, so a half-typed entry is not collected.
            return storeText(image, f, b.entry->committedText());
        case FieldKind::MaskBoxes: {
            std::uint16_t boxes = 0;
            for (int box = 0; box < f.choiceCount; ++box) {
                // Box n gives bit n: with boxes 0 and 2 checked, boxes becomes 1 | 4 = 5.
                if (b.buttons[static_cast<std::size_t>(box)]->isChecked()) boxes |= 1u << box;
            }
            return storeMaskBoxes(image, f, boxes);
        }
        case FieldKind::FaultLamp:
        case FieldKind::CommandLamp:
        case FieldKind::VersionLabel:
            return false;
    }
    return false;
}

// One field collected into an image of its own and handed on: only its bits travel, so the
// receiver's other bits stay as they are. A control that holds no storable value (no item,
// an entry that does not convert) hands on nothing.
void FieldBindings::committed(std::size_t i) {
    // Changes made by ShowImage come from an image and must not go back as operator input. Without
    // a receiver there is nothing to do either.
    if (showing_ || !commit_) return;
    const Binding& b = bindings_[i];
    Image one{};
    if (!collect(b, one, true)) {
        // An entry that does not convert changes nothing: the field shows again what it stood
        // for, the value still to be written included, never a text that writes nothing.
        if (b.field->kind == FieldKind::NumberEdit) b.entry->rejectEntry();
        return;
    }
    const FieldDesc& f = *b.field;
    // The bits cover those the field clears as well as those it stores: masks 0x0003 and 0x0010
    // would give 0x0013. The receiver thus also takes over the cleared bits from the collected
    // image.
    commit_(f.reg, static_cast<std::uint16_t>(f.collectMask | f.clearMask),
            registerValue(one, f.reg));
}

void FieldBindings::toggle(std::size_t i) {
    Binding& b = bindings_[i];
    // Decided by the colour on screen, not by the old b.on: a red lamp switches off, while a green
    // or gray one switches on. b.on is set before committed(), which collects it.
    b.on = b.lamp->color() != LampColor::Red;
    b.lamp->setColor(b.on ? LampColor::Red : LampColor::Green);
    committed(i);
}

void FieldBindings::toggle(const FieldDesc& field) {
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        // Compares addresses, so the argument must be the table's own entry; an equal copy matches
        // nothing and the call has no effect.
        if (bindings_[i].field != &field) continue;
        toggle(i);
        return;
    }
}

void FieldBindings::OUT1_kMouseUp(int k) {
    toggle(fieldOf(FieldId::OUT1, k));
}

void FieldBindings::OUT2_kMouseUp(int k) {
    toggle(fieldOf(FieldId::OUT2, k));
}

void FieldBindings::RELAYnMouseUp(int n) {
    // n counts from 1, while the offset within the family counts from 0: n = 1 gives RELAY1
    // itself, n = 3 the offset 2.
    toggle(fieldOf(familyMember(FieldId::RELAY1, n - 1), 0));
}

}  // namespace zarvo
