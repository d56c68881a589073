// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <array>
#include <map>

#include "image/field_table.h"

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace zarvo {

class ComboBox;
class Lamp;

// The controls of one field, as its panel built them; which one is set follows the field's
// kind. `buttons` holds a radio group's buttons by value and mask boxes by bit.
struct FieldControls {
    Lamp* lamp = nullptr;
    QCheckBox* box = nullptr;
    ComboBox* list = nullptr;
    QLineEdit* edit = nullptr;
    QLabel* label = nullptr;
    std::array<QAbstractButton*, 11> buttons{};
};

// The controls of the fields one panel shows, registered by field as the panel builds them.
// Registering a control gives it the object name of its field from the field table
// (`OUT1_3`, `TD1_7`, `FIN3_7`, `ADR`), so a field is named in that one place, and its tooltip
// (fieldToolTip: what the field is, where it lives, a lamp's colours).
class FieldControlMap {
public:
    // `module`: the panel's module, or COMMON_FIELD for the control panel.
    explicit FieldControlMap(int module) : module_(module) {}

    // Each returns the control it registered.
    Lamp* add(FieldId id, Lamp* lamp);
    QCheckBox* add(FieldId id, QCheckBox* box);
    ComboBox* add(FieldId id, ComboBox* list);
    QLabel* add(FieldId id, QLabel* label);
    template <class Edit>
    Edit* addEdit(FieldId id, Edit* edit) {
        named(id, edit, -1).edit = edit;
        return edit;
    }
    // Radio button of value `choice`, or mask box of bit `choice`.
    template <class Button>
    Button* addChoice(FieldId id, int choice, Button* button) {
        named(id, button, choice).buttons[static_cast<std::size_t>(choice)] = button;
        return button;
    }

    // The controls registered for field `id`; nullptr for a field this panel does not show.
    const FieldControls* find(FieldId id) const;

private:
    FieldControls& named(FieldId id, QWidget* control, int choice);

    int module_;
    std::map<FieldId, FieldControls> controls_;
};

}  // namespace zarvo
