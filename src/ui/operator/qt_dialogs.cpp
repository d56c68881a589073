// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/operator/qt_dialogs.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>
#include <algorithm>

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

// The boxes' own button texts, whatever translation the toolkit has loaded.
void nameButtons(QMessageBox& box) {
    if (QAbstractButton* ok = box.button(QMessageBox::Ok)) ok->setText(QStringLiteral("OK"));
    if (QAbstractButton* cancel = box.button(QMessageBox::Cancel))
        cancel->setText(QStringLiteral("Отмена"));
}

QString runFileDialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& lastName) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    // The open dialog takes a typed name of a file that does not exist; opening it then fails.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QString::fromLatin1(QtDialogs::FILE_FILTER));
    // Only a saved name gets ".dat"; a name typed into the open dialog is opened as typed.
    if (mode == QFileDialog::AcceptSave) dialog.setDefaultSuffix(QStringLiteral("dat"));
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // A name ending with "/" is a folder to open in, with no name typed.
    if (lastName.endsWith(QLatin1Char('/'))) {
        dialog.setDirectory(lastName);
    } else if (!lastName.isEmpty()) {
        dialog.selectFile(lastName);
    }
    if (dialog.exec() != QDialog::Accepted) return {};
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

void QtDialogs::openBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                        const QString& informativeText) {
    openBoxes_.erase(std::remove_if(openBoxes_.begin(), openBoxes_.end(),
                                    [](const QPointer<QMessageBox>& box) {
                                        return box.isNull() || !box->isVisible();
                                    }),
                     openBoxes_.end());
    for (const QPointer<QMessageBox>& open : openBoxes_) {
        if (open->icon() == icon && open->windowTitle() == title && open->text() == text &&
            open->informativeText() == informativeText) {
            return;
        }
    }
    auto* box = new QMessageBox(icon, title, text, QMessageBox::Ok, parent_);
    box->setInformativeText(informativeText);
    nameButtons(*box);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
    openBoxes_.emplace_back(box);
}

void QtDialogs::message(MessageKind kind, const QString& text, const QString& informative) {
    openBox(iconOf(kind), titleOf(kind), text, informative);
}

void QtDialogs::closeMessage(const QString& text) {
    for (const QPointer<QMessageBox>& open : openBoxes_) {
        if (!open.isNull() && open->isVisible() && open->text() == text) open->close();
    }
}

bool QtDialogs::question(const QString& text) {
    QMessageBox box(QMessageBox::Warning, titleOf(MessageKind::Warning), text,
                    QMessageBox::Ok | QMessageBox::Cancel, parent_);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    nameButtons(box);
    return box.exec() == QMessageBox::Ok;
}

void QtDialogs::fileError(const QString& text, const QString& reason) {
    openBox(QMessageBox::Critical, QStringLiteral("ZARVO"), text, reason);
}

QString QtDialogs::saveFileName(const QString& lastName) {
    return runFileDialog(parent_, QFileDialog::AcceptSave, lastName);
}

QString QtDialogs::openFileName(const QString& lastName) {
    return runFileDialog(parent_, QFileDialog::AcceptOpen, lastName);
}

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
