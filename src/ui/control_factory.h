#pragma once

#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QStringList>

#include "ui/widgets/combo_box.h"
#include "ui/widgets/lamp.h"
#include "ui/widgets/limited_line_edit.h"

namespace zarvo {

// Widths of the entries that take three or four typed digits: 6.1 px per digit of the
// window font and the entry's 2 px margins on either side (3 x 6.1 + 4, 4 x 6.1 + 4).
constexpr int EDIT3_WIDTH = 23;
constexpr int EDIT4_WIDTH = 29;

// The one font of the window and all its controls: Liberation Sans, 11 px.
QFont windowFont();

// Makers for the controls of the panels. Each sets the object name, the parent-relative
// geometry and the keyboard focus rule: no control is a tab stop unless asked for (buttons)
// or a selected radio button.
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, int left, int top);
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
