// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "config/image_diff.h"
#include "image/register_image.h"

namespace zarvo {

class Dialogs;
class Exchange;

// What a load will write, in words, for the operator to confirm.
struct UploadPreview {
    UploadPlan plan;
    QString text;  // the file, the count, the firmware warning
    QStringList
        lines;  // a line per field written: "рег. 12 · ГЛОР-МР №1 · Задержка вкл. 1: 102 → 15"
    QString question;  // "Записать 3 регистра в контроллер?"
};

// The upload of `loaded` (from the file `fileName`) into a controller holding `device`.
UploadPreview uploadPreview(const QString& fileName, const Image& device, const Image& loaded,
                            bool linkUp);

// "регистр", "регистра", "регистров" for `count`.
QString registersWord(int count);

// The two buttons of the configuration group: save the device image to a ".dat" file, and
// load such a file into the desired image; the exchange shows it and starts its upload.
class ConfigActions {
public:
    ConfigActions(Exchange& exchange, Dialogs& dialogs);

    void SAVE_CFGClick();
    void LOAD_CFGClick();

    // What the last load showed before it wrote: the upload it asked for.
    const UploadPreview& lastPreview() const { return preview_; }

    // What each dialog offers next time: the name chosen last in it.
    const QString& loadDialogName() const { return loadName_; }

    // The folder a dialog opens in until a file has been chosen in it: the one of the last
    // run. Empty: the toolkit's choice.
    void setStartFolder(const QString& folder) { startFolder_ = folder; }
    // Told the folder of every file chosen in either dialog.
    std::function<void(const QString& folder)> folderChosen;
    // Told the name of every file saved without an error.
    std::function<void(const QString& fileName)> saved;
    // Told of each file saved or loaded (`reason` empty) or not (the error in words), for the
    // journal; empty for none.
    std::function<void(bool saved, const QString& path, const QString& reason)> fileDone;

private:
    // The name a dialog is offered: its last one, in the start folder while it has none.
    QString offered(const QString& lastName) const;
    void chose(const QString& fileName);

    Exchange& exchange_;
    Dialogs& dialogs_;
    QString saveName_;
    QString loadName_ = QStringLiteral("*.dat");
    QString startFolder_;
    UploadPreview preview_;
};

// A name typed without an extension gets ".dat".
QString withDatExtension(const QString& fileName);

}  // namespace zarvo
