// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/operator/config_actions.h"

#include <QDir>
#include <QFileInfo>

#include "config/config_file.h"
#include "image/register_map.h"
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
    if (error != IoError::None) {
        if (fileDone) fileDone(false, loadName_, ioErrorText(error));
        dialogs_.fileError(ioErrorText(error), reason);
        return;
    }
    // The operator sees what the upload will write before anything is; Cancel leaves the
    // window and the controller as they were.
    preview_ = uploadPreview(loadName_, exchange_.deviceImage(), loaded, exchange_.linkUp());
    if (!preview_.plan.writes.empty() &&
        !dialogs_.listQuestion(QStringLiteral("Загрузка конфигурации"), preview_.text,
                               preview_.lines, preview_.question))
        return;
    if (fileDone) fileDone(false, loadName_, QString());
    exchange_.loadConfiguration(loaded);
}

QString registersWord(int count) {
    const int lastTwo = count % 100;
    const int last = count % 10;
    if (lastTwo >= 11 && lastTwo <= 14) return QStringLiteral("регистров");
    if (last == 1) return QStringLiteral("регистр");
    if (last >= 2 && last <= 4) return QStringLiteral("регистра");
    return QStringLiteral("регистров");
}

UploadPreview uploadPreview(const QString& fileName, const Image& device, const Image& loaded,
                            bool linkUp) {
    UploadPreview p;
    p.plan = uploadPlan(device, loaded);
    for (const RegisterWrite& w : p.plan.writes) p.lines << writeLines(w, device, loaded);
    const int count = static_cast<int>(p.plan.writes.size());
    QStringList text;
    text << QStringLiteral("Файл «%1» запишет в контроллер %2 %3 (сейчас → из файла):")
                .arg(QFileInfo(fileName).fileName())
                .arg(count)
                .arg(registersWord(count));
    const QString firmware = firmwareWarning(device, loaded);
    if (!firmware.isEmpty())
        text << QStringLiteral(
                    "Внимание: файл для другой прошивки — %1; регистр %2 (версия "
                    "прошивки) тоже будет записан.")
                    .arg(firmware)
                    .arg(FIRMWARE_REG);
    if (!linkUp)
        text << QStringLiteral(
            "Связи с контроллером нет: «сейчас» — то, что он сообщил "
            "последним; запись начнётся, когда связь появится.");
    p.text = text.join(QLatin1Char('\n'));
    p.question =
        QStringLiteral("Записать %1 %2 в контроллер?").arg(count).arg(registersWord(count));
    return p;
}

}  // namespace zarvo
