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

    // Told of each file saved or loaded (`reason` empty) or not (the error in words), for the
    // journal; empty for none.
    std::function<void(bool saved, const QString& path, const QString& reason)> fileDone;

private:
    Exchange& exchange_;
    Dialogs& dialogs_;
    QString saveName_;
    QString loadName_ = QStringLiteral("*.dat");
};

// A name typed without an extension gets ".dat".
QString withDatExtension(const QString& fileName);

}  // namespace zarvo
