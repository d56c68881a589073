// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/field_controls.h"

#include <QCheckBox>
#include <QLabel>

#include "image/field_tooltips.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/lamp.h"

namespace zarvo {

Lamp* FieldControlMap::add(FieldId id, Lamp* lamp) {
    named(id, lamp, -1).lamp = lamp;
    return lamp;
}

QCheckBox* FieldControlMap::add(FieldId id, QCheckBox* box) {
    named(id, box, -1).box = box;
    return box;
}

ComboBox* FieldControlMap::add(FieldId id, ComboBox* list) {
    named(id, list, -1).list = list;
    return list;
}

QLabel* FieldControlMap::add(FieldId id, QLabel* label) {
    named(id, label, -1).label = label;
    return label;
}

const FieldControls* FieldControlMap::find(FieldId id) const {
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : &it->second;
}

FieldControls& FieldControlMap::named(FieldId id, QWidget* control, int choice) {
    const FieldDesc& field = fieldOf(id, module_);
    control->setObjectName(controlName(field, choice));
    control->setToolTip(fieldToolTip(field));
    return controls_[id];
}

}  // namespace zarvo
