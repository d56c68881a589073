// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "image/field_table.h"

namespace zarvo {

// What a field's control says when the pointer rests on it: the field's description and where
// it lives, both from the field table's words (field_captions.h), and for a lamp what each of
// its colours means.
QString fieldToolTip(const FieldDesc& field);

// The colours a lamp of `kind` shows, with their meanings; empty for a kind that is no lamp.
QString lampLegend(FieldKind kind);

// The link lamp "Обмен", which is no register field.
QString linkLampLegend();

// The controls of "Связь": the computer's side of the line, which is not written to the
// controller (its own address and speed are the fields of "Сеть").
enum class LinkControl { Port, Address, Speed };
QString linkControlHint(LinkControl control);

// The unit beside the delay fields.
QString delayUnitHint();

}  // namespace zarvo
