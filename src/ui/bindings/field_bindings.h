// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaObject>
#include <cstdint>
#include <functional>
#include <vector>

#include "image/field_table.h"
#include "image/register_image.h"
#include "ui/widgets/field_controls.h"

namespace zarvo {

class Lamp;
class LimitedLineEdit;
class MainWindow;

// Binds every row of the field table to the controls its panel registered for it. ShowImage and
// the collection walk the same rows, so a field cannot be shown one way and collected another.
// Each change the operator makes to a control (an entry committed, a box toggled, a list item
// picked, a radio button chosen, a lamp clicked) is collected on its own and handed to the
// commit receiver; nothing walks the controls at the exchange's moments.
// The constructor connects every control's change; build one per window, and let it live no
// longer than it.
class FieldBindings {
public:
    // The operator's change of one field: the `bits` of register `reg` become those of `value`.
    using CommitFn = std::function<void(int reg, std::uint16_t bits, std::uint16_t value)>;

    explicit FieldBindings(MainWindow& window);
    ~FieldBindings();
    FieldBindings(const FieldBindings&) = delete;
    FieldBindings& operator=(const FieldBindings&) = delete;

    // Where the operator's changes go (the exchange's SET_IMG); none until it is set.
    void onCommit(CommitFn commit) { commit_ = std::move(commit); }

    // Every control from copies of the images: what the controls collect (settings, the on/off
    // of outputs and relays) from `setting` (SET_IMG), what no control collects (faults, inputs,
    // module states, command-signal lamps, the version) from `device` (DEV_IMG). A control is
    // touched only when its value changes, so a refresh with unchanged images repaints nothing.
    void ShowImage(const Image& device, const Image& setting);
    void ShowImage(const Image& image) { ShowImage(image, image); }
    // The controls' settings into `image`; bits without a control keep their value. After
    // ShowImage(device, setting) it gives `setting`'s collected bits back bit for bit. An entry
    // still being typed counts with its committed text.
    void CollectImage(Image& image) const;

    // Toggles on the release of any mouse button: red becomes green, any other colour red.
    void OUT1_kMouseUp(int k);
    void OUT2_kMouseUp(int k);
    void RELAYnMouseUp(int n);  // n = 1..4

private:
    // A field and the controls its panel registered for it.
    struct Binding : FieldControls {
        const FieldDesc* field = nullptr;
        LimitedLineEdit* entry = nullptr;  // NumberEdit
        // A radio group whose last shown value named no button keeps the field's bits until a
        // button of the group changes; once the operator has changed the group, even back to
        // the button checked before, the choice is collected.
        bool held = false;
        // An output or relay switched on: shown from SET_IMG or set by a click. The lamp's
        // colour cannot say it, a fault's yellow or the gray of no data hiding it.
        bool on = false;
    };

    // One control of a binding: a radio group's button or a mask box by its index, else 0.
    struct Part {
        std::size_t binding;
        int control;
    };

    Binding bind(const FieldDesc& field) const;
    void connectChanges(std::size_t i);
    // Every control of every binding, in the order ShowImage touches them.
    std::vector<Part> partsInWindowOrder() const;
    void show(Binding& binding, int control, const Image& device, const Image& setting);
    // `byOperator`: a change the operator just made, taken even from a list still dropped down.
    bool collect(const Binding& binding, Image& image, bool byOperator) const;
    void committed(std::size_t i);
    // The output or relay of binding `i` (of `field`) switched: red becomes green, any other
    // colour red.
    void toggle(std::size_t i);
    void toggle(const FieldDesc& field);

    MainWindow& window_;
    std::vector<Binding> bindings_;
    // Top to bottom, left to right in the window: the repaint manager adds each changed
    // control to the window's repaint region in the order they changed, and a rectangle below
    // or to the right of the rest is appended where any other is merged with every rectangle
    // already there.
    std::vector<Part> shownOrder_;
    std::vector<QMetaObject::Connection> connections_;  // every control's change
    CommitFn commit_;
    bool showing_ = false;  // the controls' signals during ShowImage are no operator's change
};

}  // namespace zarvo
