#include "ui/config_actions.h"

#include <QFileInfo>

#include "config/config_file.h"
#include "link/exchange.h"
#include "ui/dialogs.h"

namespace zarvo {

QString withDatExtension(const QString& fileName) {
    if (!QFileInfo(fileName).suffix().isEmpty() || fileName.endsWith(QLatin1Char('.'))) {
        return fileName;
    }
    return fileName + QStringLiteral(".dat");
}

ConfigActions::ConfigActions(Exchange& exchange, Dialogs& dialogs)
    : exchange_(exchange), dialogs_(dialogs) {}

void ConfigActions::SAVE_CFGClick() {
    const QString chosen = dialogs_.saveFileName(saveName_);
    if (chosen.isEmpty()) return;
    saveName_ = withDatExtension(chosen);
    // What the controller has confirmed, whether the link is up or not.
    QString reason;
    const IoError error = saveConfigFile(saveName_, exchange_.deviceImage(), &reason);
    if (fileDone)
        fileDone(true, saveName_, error == IoError::None ? QString() : ioErrorText(error));
    if (error != IoError::None) dialogs_.fileError(ioErrorText(error), reason);
}

void ConfigActions::LOAD_CFGClick() {
    const QString chosen = dialogs_.openFileName(loadName_);
    if (chosen.isEmpty()) return;
    loadName_ = chosen;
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
