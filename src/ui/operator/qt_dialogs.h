// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMessageBox>
#include <QPointer>
#include <vector>

#include "ui/operator/dialogs.h"

class QCoreApplication;
class QWidget;

namespace zarvo {

// The toolkit's message boxes and file dialogs. Every button reads "OK" or "Отмена".
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    // The window the boxes are centred on and modal to; it may come after the dialogs.
    void setParent(QWidget* parent) { parent_ = parent; }

    // Modal, but returns at once: the exchange shows its boxes at the end of a timer tick and
    // must not be held inside that tick until the operator answers. The box deletes itself.
    // A box with the same content that is still open is not opened again, so a fault that
    // repeats every few ticks leaves one box, not a stack of them.
    void message(MessageKind kind, const QString& text,
                 const QString& informative = QString()) override;
    void closeMessage(const QString& text) override;
    // Waits for the answer; the timers keep firing meanwhile.
    bool question(const QString& text) override;
    // A dialog with the list in a scrolling view, sized to the screen; waits for the answer.
    bool listQuestion(const QString& title, const QString& text, const QStringList& lines,
                      const QString& question) override;
    // As message, an error box titled "ZARVO".
    void fileError(const QString& text, const QString& reason) override;
    QString saveFileName(const QString& lastName) override;
    QString openFileName(const QString& lastName) override;

    static constexpr const char* FILE_FILTER = "Configuration Data (*.dat)";
    // The same files, named in Russian, offered beside it.
    static constexpr const char* RUSSIAN_FILE_FILTER = "Файлы конфигурации (*.dat)";

private:
    void openBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                 const QString& informativeText);

    QWidget* parent_;
    std::vector<QPointer<QMessageBox>> openBoxes_;  // the boxes of message and fileError
};

// Standard titles of the three kinds of box.
QString titleOf(MessageKind kind);

// Installs the toolkit's own Russian translation into `application`, so that the file dialogs
// speak Russian too. False, with a warning on the error output, where it is not installed:
// the dialogs then keep the toolkit's English.
bool loadToolkitTranslation(QCoreApplication& application);

}  // namespace zarvo
