/*
 * Shows the operator's messages, questions and file dialogs as Qt widgets. Messages and file
 * errors go through openBox, which shows a box and returns at once, while questions and file
 * dialogs run their own event loop and return the answer. All of them take parent_ as their parent
 * at the moment of the call, so a parent set later affects only the dialogs opened after it.
 */
#include "ui/qt_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace zarvo {

namespace {

QMessageBox::Icon iconOf(MessageKind kind) {
    switch (kind) {
        case MessageKind::Error:
            return QMessageBox::Critical;
        case MessageKind::Information:
            return QMessageBox::Information;
        case MessageKind::Warning:
            return QMessageBox::Warning;
    }
    return QMessageBox::NoIcon;
}

// Each call opens a new box, even when one with the same content is up. It is made on the heap to
// outlive the call, and closing it deletes it, so no pointer to it is kept.
void openBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
             const QString& informative = QString()) {
    auto* box = new QMessageBox(icon, title, text, QMessageBox::Ok, parent);
    box->setInformativeText(informative);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Set before show(), since the modality of a visible window does not change until it is shown
    // again.
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
}

// Blocks until the dialog closes. Cancelling gives an empty string, which callers must treat as no
// file chosen.
QString runFileDialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& lastName) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    // The open dialog takes a typed name of a file that does not exist; opening it then fails.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QString::fromLatin1(QtDialogs::FILE_FILTER));
    // Only a saved name gets ".dat"; a name typed into the open dialog is opened as typed.
    if (mode == QFileDialog::AcceptSave) dialog.setDefaultSuffix(QStringLiteral("dat"));
    // Choosing an existing file brings no question about replacing it from the dialog.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!lastName.isEmpty()) dialog.selectFile(lastName);
    if (dialog.exec() != QDialog::Accepted) return {};
    // An empty selection gives an empty string here instead of an index out of range.
    return dialog.selectedFiles().value(0);
}

}  // namespace

QString titleOf(MessageKind kind) {
    switch (kind) {
        case MessageKind::Error:
            return QStringLiteral("Ошибка");
        case MessageKind::Information:
            return QStringLiteral("Информация");
        case MessageKind::Warning:
            return QStringLiteral("Предупреждение");
    }
    return {};
}

void QtDialogs::message(MessageKind kind, const QString& text, const QString& informative) {
    openBox(parent_, iconOf(kind), titleOf(kind), text, informative);
}

// True for OK alone. Enter picks OK as the default, while Esc or closing the window counts as
// Cancel.
bool QtDialogs::question(const QString& text) {
    QMessageBox box(QMessageBox::Warning, titleOf(MessageKind::Warning), text,
                    QMessageBox::Ok | QMessageBox::Cancel, parent_);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

// Uses a fixed title in place of titleOf's and leaves the informative text empty.
void QtDialogs::fileError(const QString& text) {
    openBox(parent_, QMessageBox::Critical, QStringLiteral("ZARVO"), text);
}

QString QtDialogs::saveFileName(const QString& lastName) {
    return runFileDialog(parent_, QFileDialog::AcceptSave, lastName);
}

QString QtDialogs::openFileName(const QString& lastName) {
    return runFileDialog(parent_, QFileDialog::AcceptOpen, lastName);
}

}  // namespace zarvo
