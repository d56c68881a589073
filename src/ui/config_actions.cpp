#include "ui/config_actions.h"

#include <QFileInfo>
#include <utility>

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

ConfigActions::ConfigActions(Exchange& exchange, Dialogs& dialogs, ShowImageFn show)
    : exchange_(exchange), dialogs_(dialogs), show_(std::move(show)) {}

void ConfigActions::SAVE_CFGClick() {
    const QString chosen = dialogs_.saveFileName(saveName_);
    if (chosen.isEmpty()) return;
    saveName_ = withDatExtension(chosen);
    // What the controller has confirmed, whether the link is up or not.
    QString reason;
    const IoError error = saveConfigFile(saveName_, exchange_.DEV_IMG, &reason);
    if (error != IoError::None) dialogs_.fileError(ioErrorText(error), reason);
}

void ConfigActions::LOAD_CFGClick() {
    const QString chosen = dialogs_.openFileName(loadName_);
    if (chosen.isEmpty()) return;
    loadName_ = chosen;
    // SET_IMG changes only once the whole file has been read: a part of a file left in it
    // would be written to the controller without the operator seeing it.
    QString reason;
    const IoError error = loadConfigFile(loadName_, exchange_.SET_IMG, &reason);
    if (error != IoError::None) {
        dialogs_.fileError(ioErrorText(error), reason);
        return;
    }
    show_(exchange_.SET_IMG);
    exchange_.startUpload();
}

}  // namespace zarvo
