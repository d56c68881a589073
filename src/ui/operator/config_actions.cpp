// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/operator/config_actions.h"

#include <QDir>
#include <QFileInfo>

#include "config/config_file.h"
#include "link/exchange.h"
#include "ui/operator/dialogs.h"

namespace zarvo {

QString withDatExtension(const QString& fileName) {
    if (!QFileInfo(fileName).suffix().isEmpty() || fileName.endsWith(QLatin1Char('.'))) {
        return fileName;
    }
    return fileName + QStringLiteral(".dat");
}

ConfigActions::ConfigActions(Exchange& exchange, Dialogs& dialogs)
    : exchange_(exchange), dialogs_(dialogs) {}

QString ConfigActions::offered(const QString& lastName) const {
    if (startFolder_.isEmpty() || QFileInfo(lastName).isAbsolute()) return lastName;
    // A folder ends with "/", so that the dialog opens in it with no name typed.
    return lastName.isEmpty() ? QDir(startFolder_).path() + QLatin1Char('/')
                              : QDir(startFolder_).filePath(lastName);
}

void ConfigActions::chose(const QString& fileName) {
    if (folderChosen) folderChosen(QFileInfo(fileName).absolutePath());
}

void ConfigActions::SAVE_CFGClick() {
    const QString chosen = dialogs_.saveFileName(offered(saveName_));
    if (chosen.isEmpty()) return;
    saveName_ = withDatExtension(chosen);
    chose(saveName_);
    // What the controller has confirmed, whether the link is up or not.
    QString reason;
    const IoError error = saveConfigFile(saveName_, exchange_.deviceImage(), &reason);
    if (fileDone)
        fileDone(true, saveName_, error == IoError::None ? QString() : ioErrorText(error));
    if (error != IoError::None) {
        dialogs_.fileError(ioErrorText(error), reason);
    } else if (saved) {
        saved(saveName_);
    }
}

void ConfigActions::LOAD_CFGClick() {
    const QString chosen = dialogs_.openFileName(offered(loadName_));
    if (chosen.isEmpty()) return;
    loadName_ = chosen;
    chose(loadName_);
    // The file's bytes over a copy of the desired image (a shorter file leaves the rest).
    // SET_IMG changes only once the whole file has been read: a part of a file left in it
    // would be written to the controller without the operator seeing it.
    QString reason;
    Image loaded = exchange_.settingImage();
    const IoError error = loadConfigFile(loadName_, loaded, &reason);
    if (fileDone)
        fileDone(false, loadName_, error == IoError::None ? QString() : ioErrorText(error));
    if (error != IoError::None) {
        dialogs_.fileError(ioErrorText(error), reason);
        return;
    }
    exchange_.loadConfiguration(loaded);
}

}  // namespace zarvo
