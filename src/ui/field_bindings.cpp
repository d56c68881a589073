/*
 * Carries values both ways between a register image and the window's controls, row by row of the
 * field table. The constructor resolves each row to its controls once; after that ShowImage
 * decodes an image into them and CollectImage encodes their state back, both choosing the work by
 * the field's kind. The two directions share the `held` mark of a radio group: showing sets or
 * clears it, a toggled button clears it, collecting reads it. A click on an output or relay lamp
 * changes only its colour, and no image is written until CollectImage reads that colour.
 */
#include "ui/field_bindings.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "image/field_codec.h"
#include "ui/main_window.h"

namespace zarvo {

namespace {

// Examines only the first `count` slots, as a group may fill fewer than the 11. The result is -1
// when none is checked, the same value collect() passes on for a held group.
int checkedButton(const std::array<QAbstractButton*, 11>& buttons, int count) {
    for (int i = 0; i < count; ++i) {
        if (buttons[static_cast<std::size_t>(i)]->isChecked()) return i;
    }
    return -1;
}

void setChecked(QAbstractButton* button, bool checked) {
    if (button->isChecked() != checked) button->setChecked(checked);
}

}  // namespace

FieldBindings::FieldBindings(MainWindow& window) : window_(window) {
    bindings_.reserve(fieldTable().size());
    for (const FieldDesc& field : fieldTable()) bindings_.push_back(bind(field));

    // ShowImage toggles a button only when it clears the hold, so any toggle is the end of it.
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        const Binding& b = bindings_[i];
        if (b.field->kind != FieldKind::RadioGroup) continue;
        for (int j = 0; j < b.field->choiceCount; ++j) {
            QAbstractButton* button = b.buttons[static_cast<std::size_t>(j)];
            // The button is the context object, so Qt drops the connection when the button dies,
            // but not when this object does. The lambda uses `this`, hence the stored handle for
            // the destructor.
            connections_.push_back(QObject::connect(button, &QAbstractButton::toggled, button,
                                                    [this, i] { bindings_[i].held = false; }));
        }
    }

    for (int k = 0; k < MODULE_COUNT; ++k) {
        ModulePanel* panel = window.DEV[static_cast<std::size_t>(k)];
        connections_.push_back(QObject::connect(panel->OUT1, &Lamp::released, panel->OUT1,
                                                [this, k] { OUT1_kMouseUp(k); }));
        connections_.push_back(QObject::connect(panel->OUT2, &Lamp::released, panel->OUT2,
                                                [this, k] { OUT2_kMouseUp(k); }));
    }
    // Relays exist on module 0 only and are numbered from 1: n = 4 is RELAY[3].
    for (int n = 1; n <= 4; ++n) {
        Lamp* relay = window.DEV[0]->RELAY[static_cast<std::size_t>(n - 1)];
        connections_.push_back(
            QObject::connect(relay, &Lamp::released, relay, [this, n] { RELAYnMouseUp(n); }));
    }
}

// The controls can outlive this object; a connection left behind would run its lambda on a
// destroyed `this` at the next click.
FieldBindings::~FieldBindings() {
    for (const QMetaObject::Connection& c : connections_) QObject::disconnect(c);
}

FieldBindings::Binding FieldBindings::bind(const FieldDesc& field) const {
    const FieldControlMap& panel =
        field.module == COMMON_FIELD ? window_.CTRL->fields
                                     : window_.DEV[static_cast<std::size_t>(field.module)]->fields;
    const FieldControls* controls = panel.find(field.id);
    // A row without registered controls ends the program during construction, so show() and
    // collect() need no check for it.
    if (controls == nullptr) qFatal("no control for %s", qPrintable(controlName(field)));
    Binding b;
    static_cast<FieldControls&>(b) = *controls;
    // Keeps a pointer to the row itself, so the table's rows must stay in place as long as the
    // bindings live.
    b.field = &field;
    return b;
}

void FieldBindings::ShowImage(const Image& image) {
    const Image shown = image;  // the caller's buffer may change while controls emit signals
    for (Binding& binding : bindings_) show(binding, shown);
}

void FieldBindings::CollectImage(Image& image) const {
    for (const Binding& binding : bindings_) {
        if (binding.field->collected()) collect(binding, image);
    }
}

void FieldBindings::show(Binding& b, const Image& image) {
    const FieldDesc& f = *b.field;
    switch (f.kind) {
        case FieldKind::ThreeStateLamp:
        case FieldKind::TwoStateLamp:
        case FieldKind::FaultLamp:
        case FieldKind::CommandLamp: {
            const LampColor color = lampColorOf(image, f);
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
            // Choice 2 clears the hold and checks buttons[2]; choice -1 sets the hold and must not
            // reach the array as an index.
            if (!b.held) setChecked(b.buttons[static_cast<std::size_t>(choice)], true);
            break;
        }
        case FieldKind::DriveTypeList:
        case FieldKind::IndexList: {
            // A refresh does not move the selection of a guarded list while it is open; collect()
            // treats the same state as no choice.
            if (f.openListGuard && b.list->isDroppedDown()) break;
            const int item = choiceOf(image, f);
            if (b.list->currentIndex() != item) b.list->setCurrentIndex(item);
            break;
        }
        case FieldKind::NumberEdit: {
            const QString text = textOf(image, f);
            // setText() moves the cursor to the end and clears the selection and undo history, so
            // an equal text is not written again. A text that differs is replaced, even one the
            // operator has just typed.
            if (b.edit->text() != text) b.edit->setText(text);
            break;
        }
        case FieldKind::MaskBoxes:
            for (int box = 0; box < f.choiceCount; ++box) {
                setChecked(b.buttons[static_cast<std::size_t>(box)],
                           isMaskBoxCheckedIn(image, f, box));
            }
            break;
        case FieldKind::VersionLabel: {
            const QString text = textOf(image, f);
            if (b.label->text() != text) b.label->setText(text);
            break;
        }
    }
}

void FieldBindings::collect(const Binding& b, Image& image) const {
    const FieldDesc& f = *b.field;
    switch (f.kind) {
        case FieldKind::ThreeStateLamp:
        case FieldKind::TwoStateLamp:
            storeLamp(image, f, b.lamp->color());
            break;
        case FieldKind::CheckBox:
            storeChecked(image, f, b.box->isChecked());
            break;
        case FieldKind::RadioGroup: {
            // A held group goes in as -1 although one of its buttons may still look checked: that
            // button is not the image's value.
            storeChoice(image, f, b.held ? -1 : checkedButton(b.buttons, f.choiceCount));
            break;
        }
        case FieldKind::DriveTypeList:
        case FieldKind::IndexList: {
            const bool guarded = f.openListGuard && b.list->isDroppedDown();
            storeChoice(image, f, guarded ? -1 : b.list->currentIndex());
            break;
        }
        case FieldKind::NumberEdit:
            storeText(image, f, b.edit->text());
            break;
        case FieldKind::MaskBoxes: {
            std::uint16_t boxes = 0;
            for (int box = 0; box < f.choiceCount; ++box) {
                // Box n becomes bit n: boxes 0 and 3 checked give 1 + 8 = 9. The 11 button slots
                // fit the 16 bits.
                if (b.buttons[static_cast<std::size_t>(box)]->isChecked()) boxes |= 1u << box;
            }
            storeMaskBoxes(image, f, boxes);
            break;
        }
        // Display only, nothing to store. Naming the kinds instead of using a default lets the
        // compiler warn about one added later.
        case FieldKind::FaultLamp:
        case FieldKind::CommandLamp:
        case FieldKind::VersionLabel:
            break;
    }
}

// Repeated clicks on a gray lamp give red, green, red: clicking never brings gray back.
void FieldBindings::toggle(Lamp* lamp) {
    lamp->setColor(lamp->color() == LampColor::Red ? LampColor::Green : LampColor::Red);
}

void FieldBindings::OUT1_kMouseUp(int k) {
    toggle(window_.DEV[static_cast<std::size_t>(k)]->OUT1);
}

void FieldBindings::OUT2_kMouseUp(int k) {
    toggle(window_.DEV[static_cast<std::size_t>(k)]->OUT2);
}

// n is one-based; 0 would turn into a huge index after the cast.
void FieldBindings::RELAYnMouseUp(int n) {
    toggle(window_.DEV[0]->RELAY[static_cast<std::size_t>(n - 1)]);
}

}  // namespace zarvo
