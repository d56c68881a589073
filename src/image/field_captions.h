// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include "image/field_table.h"
#include "image/lamp_color.h"
#include "image/register_image.h"

namespace zarvo {

// The one home of the words the window, zarvo-dat and every other view give the fields: the
// captions the panels show, the captions of choices and modules, a short description and the
// value in words. A view reads them here and keeps no copy of its own.

// The window's words for one field.
struct FieldWords {
    QString group;    // caption of the group box the control stands in ("Привод"); empty
                      // where it stands on the panel itself (STATE_k)
    QString caption;  // the field's caption as the window shows it ("Задержка вкл. 1")
    QString label;    // object name of the control bearing the caption ("Labtd1_3"); may
                      // be empty where the window shows no caption (the parity buttons)
    QString description;  // one short Russian sentence: what the field is (the control's tooltip)
};

FieldWords wordsOf(const FieldDesc& field);

// Captions of the choices, in value order: a radio group's buttons, a list's items, the mask
// boxes by bit; empty for the other kinds.
QStringList choiceCaptions(const FieldDesc& field);

// "ГЛОР-01" for module 0, "ГЛОР-МР №k" for modules 1..9, "Общие" for COMMON_FIELD.
QString moduleName(int module);

// Where the field lives: "рег. 12, биты 0–3", "рег. 12, бит 5", "рег. 80" for a whole
// register; a lamp with a fault bit adds it ("; неисправность: рег. 9, бит 0").
QString fieldLocation(const FieldDesc& field);

// The field's value in `image` in words, as zarvo-dat shows it: "да", "Два привода",
// "037 реверсивный клапан НО Вх.5", "ГЛОР-01, ГЛОР-МР №2", "вкл.", "норма".
QString valueWords(const FieldDesc& field, const Image& image);

// The unit of the four delays of a module, as the window shows it beside their fields and in
// their descriptions: "с" unless the settings name another (the controller's own unit is not
// documented). An empty `unit` puts back the default.
constexpr const char* DEFAULT_DELAY_UNIT = "с";
QString delayUnit();
void setDelayUnit(const QString& unit);

// The caption of the module count (MODULE_COUNT_REG), which no control shows.
QString moduleCountCaption();

// The caption of the button (a command's or the module search's) whose tool tip is `hint`, as
// the journal names a command; `hint` itself when no button has it.
QString commandCaptionOf(const QString& hint);

// A lamp's colour in words: "вкл.", "выкл.", "неисправность", "нет данных".
QString lampWord(LampColor color);

}  // namespace zarvo
