// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/close_keys.h"

#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QWidget>

namespace zarvo {

QPushButton* addCloseButtonAndKeys(QWidget& window, const char* objectName) {
    auto* button = new QPushButton(QStringLiteral("Закрыть"), &window);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setToolTip(QStringLiteral("Esc, Ctrl+W"));
    QObject::connect(button, &QPushButton::clicked, &window, &QWidget::close);
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* shortcut = new QShortcut(keys, &window);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, &window, &QWidget::close);
    }
    return button;
}

}  // namespace zarvo
