// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/operator/qt_dialogs.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <QVBoxLayout>
#include <algorithm>

namespace zarvo {

namespace {

// Covers the three kinds case by case; a value outside them falls through to the return after the
// switch and gets a box with no icon.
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

// The boxes' own button texts, whatever translation the toolkit has loaded.
void nameButtons(QMessageBox& box) {
    // QMessageBox::button gives null for a standard button the box was not made with, so the one
    // helper serves both the boxes with OK alone and those with OK and Cancel.
    if (QAbstractButton* ok = box.button(QMessageBox::Ok)) ok->setText(QStringLiteral("OK"));
    if (QAbstractButton* cancel = box.button(QMessageBox::Cancel))
        cancel->setText(QStringLiteral("Отмена"));
}

// Serves both the save and the open dialog, which differ in the accept mode and the default
// suffix. It blocks until the dialog closes, and a cancelled dialog gives an empty string, so
// callers must take an empty name as no choice.
QString runFileDialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& lastName) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    // The open dialog takes a typed name of a file that does not exist; opening it then fails.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QString::fromLatin1(QtDialogs::FILE_FILTER),
                           QString::fromUtf8(QtDialogs::RUSSIAN_FILE_FILTER)});
    // Only a saved name gets ".dat"; a name typed into the open dialog is opened as typed.
    if (mode == QFileDialog::AcceptSave) dialog.setDefaultSuffix(QStringLiteral("dat"));
    // The name of an existing file is returned like any other: the dialog asks nothing about
    // replacing it.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // A name ending with "/" is a folder to open in, with no name typed.
    if (lastName.endsWith(QLatin1Char('/'))) {
        // For example "/home/user/cfg/" opens that folder with an empty name field, while
        // "/home/user/cfg/a.dat" takes the branch below and has the file preselected.
        dialog.setDirectory(lastName);
    } else if (!lastName.isEmpty()) {
        dialog.selectFile(lastName);
    }
    if (dialog.exec() != QDialog::Accepted) return {};
    // value(0) gives an empty string for an empty list, where indexing would be out of range.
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

// Shows a box without waiting for it, unless one with the same content is still up. openBoxes_
// only observes: each box deletes itself on closing, or goes with its parent, and its QPointer
// then turns null.
void QtDialogs::openBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                        const QString& informativeText) {
    // Drop the boxes that are gone before comparing. A null pointer is a box already deleted; an
    // invisible one is closed but may still await its deletion. After this each remaining pointer
    // can be dereferenced, which the loop below does without a null check.
    openBoxes_.erase(std::remove_if(openBoxes_.begin(), openBoxes_.end(),
                                    [](const QPointer<QMessageBox>& box) {
                                        return box.isNull() || !box->isVisible();
                                    }),
                     openBoxes_.end());
    for (const QPointer<QMessageBox>& open : openBoxes_) {
        // Icon, title, text and informative text must all agree. The same text with another reason
        // is therefore a different box and opens beside the first.
        if (open->icon() == icon && open->windowTitle() == title && open->text() == text &&
            open->informativeText() == informativeText) {
            return;
        }
    }
    // Made on the heap because the box outlives this call.
    auto* box = new QMessageBox(icon, title, text, QMessageBox::Ok, parent_);
    box->setInformativeText(informativeText);
    nameButtons(*box);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Modality must be set before show(); changing it on a visible window has no effect until it
    // is hidden and shown again.
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
    openBoxes_.emplace_back(box);
}

void QtDialogs::message(MessageKind kind, const QString& text, const QString& informative) {
    openBox(iconOf(kind), titleOf(kind), text, informative);
}

// Matches the main text alone, so it closes boxes of any kind and informative text, those of
// fileError included. Nothing is erased here, which keeps the loop valid; the next openBox drops
// the closed entries.
void QtDialogs::closeMessage(const QString& text) {
    for (const QPointer<QMessageBox>& open : openBoxes_) {
        if (!open.isNull() && open->isVisible() && open->text() == text) open->close();
    }
}

// Enter answers OK, the default button; Esc or closing the window counts as Cancel and gives
// false. exec() runs its own event loop, so other slots can run before this returns.
bool QtDialogs::question(const QString& text) {
    QMessageBox box(QMessageBox::Warning, titleOf(MessageKind::Warning), text,
                    QMessageBox::Ok | QMessageBox::Cancel, parent_);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    nameButtons(box);
    return box.exec() == QMessageBox::Ok;
}

// The dialog stands on the stack and owns its child widgets, so they all go when the function
// returns. Only the OK button gives true; Cancel, Esc and closing the window all end in a
// rejection.
bool QtDialogs::listQuestion(const QString& title, const QString& text, const QStringList& lines,
                             const QString& question) {
    QDialog dialog(parent_);
    dialog.setObjectName("LIST_QUESTION");
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* above = new QLabel(text, &dialog);
    above->setObjectName("LIST_QUESTION_TEXT");
    above->setWordWrap(true);
    // Shown literally: something like "<b>" in the text appears as those characters, not as
    // markup.
    above->setTextFormat(Qt::PlainText);
    layout->addWidget(above);
    auto* list = new QListWidget(&dialog);
    list->setObjectName("LIST_QUESTION_LIST");
    list->addItems(lines);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    // With no lines the list is hidden and its layout space goes too, leaving the two texts and
    // the buttons.
    list->setVisible(!lines.isEmpty());
    // The stretch of 1 gives the list the spare height when the dialog grows.
    layout->addWidget(list, 1);
    auto* below = new QLabel(question, &dialog);
    below->setObjectName("LIST_QUESTION_QUESTION");
    below->setWordWrap(true);
    layout->addWidget(below);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // Wide enough for a line of the list where the screen allows; the screen fit shrinks it.
    const int widest = list->sizeHintForColumn(0) + 2 * list->frameWidth() + 40;
    // The width is kept between 480 and 1000: a widest of 300 gives 480, 700 stays 700, and 1400
    // gives 1000.
    dialog.resize(std::max(480, std::min(widest, 1000)), 480);
    return dialog.exec() == QDialog::Accepted;
}

// The reason goes in as the informative text, so the same text with a new reason opens another
// box.
void QtDialogs::fileError(const QString& text, const QString& reason) {
    openBox(QMessageBox::Critical, QStringLiteral("ZARVO"), text, reason);
}

QString QtDialogs::saveFileName(const QString& lastName) {
    return runFileDialog(parent_, QFileDialog::AcceptSave, lastName);
}

QString QtDialogs::openFileName(const QString& lastName) {
    return runFileDialog(parent_, QFileDialog::AcceptOpen, lastName);
}

// The translator is a child of the application, so it stays alive as long as its texts can be
// looked up. It is installed only after a successful load; on failure it is deleted at once and
// the caller may carry on.
bool loadToolkitTranslation(QCoreApplication& application) {
    auto* translator = new QTranslator(&application);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_ru"), folder)) {
        qWarning("ZARVO: no Russian translation of the toolkit in %s", qPrintable(folder));
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace zarvo
