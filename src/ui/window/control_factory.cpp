// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/control_factory.h"

#include <QAbstractItemView>
#include <algorithm>

#include "image/field_captions.h"
#include "ui/widgets/cached_button.h"
#include "ui/widgets/group_box.h"

namespace zarvo {

namespace {

constexpr int BUTTON_PITCH = 16;  // rows between two buttons one above the other

// Every control carries its window name as the object name and has a fixed place.
template <typename Widget>
Widget* placed(Widget* widget, const QString& name, const QRect& geometry) {
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

// Check boxes and radio buttons stand 16 px apart and are 17 px high, so each overlaps the next
// by a row. Masked to their own 16 rows, a change repaints that button only, not its neighbour.
template <typename Button>
Button* ownRows(Button* button) {
    if (button->height() > BUTTON_PITCH)
        button->setMask(QRegion(0, 0, button->width(), BUTTON_PITCH));
    return button;
}

}  // namespace

QFont windowFont() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, int left, int top) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(left, top);
    label->adjustSize();  // a label is as wide as its text
    return label;
}

QLabel* makeCaptionLabel(QWidget* parent, const FieldDesc& field, int left, int top) {
    const FieldWords words = wordsOf(field);
    return makeLabel(parent, words.label, words.caption, left, top);
}

Lamp* makeLamp(QWidget* parent, const QString& name, int left, int top, LampColor color) {
    return placed(new Lamp(parent, color), name, {left, top, Lamp::SIZE, Lamp::SIZE});
}

QGroupBox* makeGroupBox(QWidget* parent, const QString& name, const QString& title,
                        const QRect& geometry) {
    return placed(new GroupBox(title, parent), name, geometry);
}

QCheckBox* makeCheckBox(QWidget* parent, const QString& name, const QString& text,
                        const QRect& geometry) {
    auto* box = ownRows(placed(new CachedButton<QCheckBox>(text, parent), name, geometry));
    box->setFocusPolicy(Qt::ClickFocus);
    return box;
}

// Qt would tab into a group at its first button whatever is selected; here the selected one
// alone is the tab stop, and a group with nothing selected has none.
QRadioButton* makeRadioButton(QWidget* parent, const QString& name, const QString& text,
                              const QRect& geometry) {
    QRadioButton* button =
        ownRows(placed(new CachedButton<QRadioButton>(text, parent), name, geometry));
    button->setFocusPolicy(Qt::ClickFocus);
    QObject::connect(button, &QAbstractButton::toggled, button, [button](bool checked) {
        button->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
    });
    return button;
}

QRadioButton* makeHiddenRadioButton(QWidget* parent, const QString& name, const QString& text,
                                    const QRect& geometry) {
    QRadioButton* button = placed(new QRadioButton(text, parent), name, geometry);
    button->setVisible(false);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

LimitedLineEdit* makeEdit(QWidget* parent, const QString& name, int typedLimit,
                          const QRect& geometry, const QString& text) {
    auto* edit = placed(new LimitedLineEdit(typedLimit, parent), name, geometry);
    edit->setText(text);
    edit->setFocusPolicy(Qt::ClickFocus);
    return edit;
}

ComboBox* makeList(QWidget* parent, const QString& name, const QStringList& items, int rows,
                   const QRect& geometry) {
    auto* list = placed(new ComboBox(parent), name, geometry);
    list->addItems(items);
    list->setCurrentIndex(-1);
    list->setMaxVisibleItems(rows);
    list->setFocusPolicy(Qt::ClickFocus);
    // The dropped-down list is as wide as its longest item, even where the closed list
    // has to shorten the selected one.
    int widest = 0;
    for (const QString& item : items)
        widest = std::max(widest, list->fontMetrics().horizontalAdvance(item));
    list->view()->setMinimumWidth(widest + 2 * list->view()->frameWidth() + 8);
    return list;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& text,
                        const QString& hint, const QRect& geometry, bool tabStop) {
    auto* button = placed(new QPushButton(text, parent), name, geometry);
    button->setToolTip(hint);
    button->setAutoDefault(false);
    button->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    return button;
}

}  // namespace zarvo
