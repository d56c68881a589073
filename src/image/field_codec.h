// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>

#include "image/field_table.h"
#include "image/lamp_color.h"
#include "image/register_image.h"

namespace zarvo {

// What a field's control shows for an image, and what the control's state stores back.
// The window's bindings and any tool that decodes an image use these, so both read the bits
// the same way.

// The field's bits, shifted down to bit 0.
std::uint16_t fieldValue(const Image& image, const FieldDesc& field);

// Lamps: the colour for the image (fault over state).
LampColor lampColorOf(const Image& image, const FieldDesc& field);
// The window's lamps: the faults and every state no control collects from the controller's
// image, the on/off that the operator switches (outputs, relays) from the desired image.
LampColor lampColorOf(const Image& device, const Image& setting, const FieldDesc& field);
// The image a field is shown from: the desired image for the fields the controls collect,
// the controller's image for status (faults, inputs, module state, version, command lamp).
const Image& shownImageOf(const Image& device, const Image& setting, const FieldDesc& field);
// CheckBox: checked or not (inverted boxes are checked while the bit is 0).
bool isCheckedIn(const Image& image, const FieldDesc& field);
// MaskBoxes: box `box` checked.
bool isMaskBoxCheckedIn(const Image& image, const FieldDesc& field, int box);
// RadioGroup button or list item for the image; -1 when the value names none.
int choiceOf(const Image& image, const FieldDesc& field);
// NumberEdit and VersionLabel text.
QString textOf(const Image& image, const FieldDesc& field);

// "1.xx или 2.xx" for a major number up to 2 (the two are not told apart), otherwise
// major.minor with the minor number in two digits at least.
QString versionText(std::uint16_t version);

// Collection into `image`. A value that can be stored writes the field's collectMask bits and
// clears its clearMask bits; a value that cannot (no choice, a text that does not convert or
// lies outside the accepted range) leaves every bit of the field as it is. A control that shows
// a value it cannot hold (an address above 127, a list register naming no item) therefore
// gives the image back unchanged, and the operator's own entry sets the register whole.
// A lamp is the only store of a commanded output or relay: red is on, green off. A yellow lamp
// (a fault hides the state) or a gray one (no data) says nothing the operator chose, so the
// bit stays as the image holds it; collecting it as 0 would switch a running output off.
// Each returns whether it stored the field (false: every bit left as it was).
bool storeLamp(Image& image, const FieldDesc& field, LampColor color);
bool storeSwitched(Image& image, const FieldDesc& field, bool on);  // an output or relay
bool storeChecked(Image& image, const FieldDesc& field, bool checked);
bool storeChoice(Image& image, const FieldDesc& field, int choice);
bool storeText(Image& image, const FieldDesc& field, QStringView text);
bool storeMaskBoxes(Image& image, const FieldDesc& field, std::uint16_t checkedBoxes);

}  // namespace zarvo
