// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

#include "image/register_image.h"

namespace zarvo {

class Dialogs;
class Exchange;

// The two buttons of the configuration group: save the device image to a ".dat" file, and
// load such a file into the desired image; the exchange shows it and starts its upload.
class ConfigActions {
public:
    ConfigActions(Exchange& exchange, Dialogs& dialogs);

    void SAVE_CFGClick();
    void LOAD_CFGClick();

    // What each dialog offers next time: the name chosen last in it.
    const QString& saveDialogName() const { return saveName_; }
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
};

// A name typed without an extension gets ".dat".
QString withDatExtension(const QString& fileName);

}  // namespace zarvo
