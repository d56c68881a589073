// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QStringList>

#include "image/field_table.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/lamp.h"
#include "ui/widgets/limited_line_edit.h"

namespace zarvo {

// Widths of entries by the digits they show whole: the digits' advance in the window font
// (6.1 px each, rounded), the entry's 2 px margins on either side and 1 px for the cursor
// after the last digit. Three digits for the request address, which only the operator types;
// five for a register's entry, which shows any register value up to 65535 whatever its
// typed limit.
constexpr int EDIT3_WIDTH = 23;
constexpr int EDIT5_WIDTH = 36;

// The one font of the window and all its controls: Liberation Sans, 11 px.
QFont windowFont();

// Makers for the controls of the panels. Each sets the object name, the parent-relative
// geometry and the keyboard focus rule: no control is a tab stop unless asked for (buttons)
// or a selected radio button.
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, int left, int top);
// The label that bears a field's caption, named and worded by the field's words.
QLabel* makeCaptionLabel(QWidget* parent, const FieldDesc& field, int left, int top);
Lamp* makeLamp(QWidget* parent, const QString& name, int left, int top,
               LampColor color = LampColor::Green);
QGroupBox* makeGroupBox(QWidget* parent, const QString& name, const QString& title,
                        const QRect& geometry);
QCheckBox* makeCheckBox(QWidget* parent, const QString& name, const QString& text,
                        const QRect& geometry);
QRadioButton* makeRadioButton(QWidget* parent, const QString& name, const QString& text,
                              const QRect& geometry);
// A radio button that exists for the data it carries and is never shown.
QRadioButton* makeHiddenRadioButton(QWidget* parent, const QString& name, const QString& text,
                                    const QRect& geometry);
LimitedLineEdit* makeEdit(QWidget* parent, const QString& name, int typedLimit,
                          const QRect& geometry, const QString& text = {});
ComboBox* makeList(QWidget* parent, const QString& name, const QStringList& items, int rows,
                   const QRect& geometry);
QPushButton* makeButton(QWidget* parent, const QString& name, const QString& text,
                        const QString& hint, const QRect& geometry, bool tabStop = false);

}  // namespace zarvo
