#pragma once

#include <QMetaObject>
#include <vector>

#include "image/field_table.h"
#include "image/register_image.h"
#include "ui/field_controls.h"

namespace zarvo {

class Lamp;
class MainWindow;

// Binds every row of the field table to the controls its panel registered for it. ShowImage and
// CollectImage walk the same rows, so a field cannot be shown one way and collected another.
// The constructor also connects the lamp toggles of the outputs and relays, and the radio
// buttons that end a held choice; build one per window, and let it live no longer than it.
class FieldBindings {
public:
    explicit FieldBindings(MainWindow& window);
    ~FieldBindings();
    FieldBindings(const FieldBindings&) = delete;
    FieldBindings& operator=(const FieldBindings&) = delete;

    // Every control from a copy of `image`. A control is touched only when its value
    // changes, so a refresh with an unchanged image repaints nothing.
    void ShowImage(const Image& image);
    // The operator's settings into `image` (SET_IMG); bits without a control keep their value.
    void CollectImage(Image& image) const;

    // Toggles on the release of any mouse button: red becomes green, any other colour red.
    void OUT1_kMouseUp(int k);
    void OUT2_kMouseUp(int k);
    void RELAYnMouseUp(int n);  // n = 1..4

private:
    // A field and the controls its panel registered for it.
    struct Binding : FieldControls {
        const FieldDesc* field = nullptr;
        // A radio group whose last shown value named no button keeps the field's bits until a
        // button of the group changes; once the operator has changed the group, even back to
        // the button checked before, the choice is collected.
        bool held = false;
    };

    Binding bind(const FieldDesc& field) const;
    void show(Binding& binding, const Image& image);
    void collect(const Binding& binding, Image& image) const;
    static void toggle(Lamp* lamp);

    MainWindow& window_;
    std::vector<Binding> bindings_;
    std::vector<QMetaObject::Connection> connections_;  // lamp toggles, radio-group holds
};

}  // namespace zarvo
