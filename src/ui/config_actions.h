#pragma once

#include <QString>
#include <functional>

#include "image/register_image.h"

namespace zarvo {

class Dialogs;
class Exchange;

// The two buttons of the configuration group: save the device image to a ".dat" file, and
// load such a file into the desired image, show it and start its upload.
class ConfigActions {
public:
    // `show` paints every control from an image (the window's ShowImage).
    using ShowImageFn = std::function<void(const Image&)>;

    ConfigActions(Exchange& exchange, Dialogs& dialogs, ShowImageFn show);

    void SAVE_CFGClick();
    void LOAD_CFGClick();

    // What each dialog offers next time: the name chosen last in it.
    const QString& saveDialogName() const { return saveName_; }
    const QString& loadDialogName() const { return loadName_; }

private:
    Exchange& exchange_;
    Dialogs& dialogs_;
    ShowImageFn show_;
    QString saveName_;
    QString loadName_ = QStringLiteral("*.dat");
};

// A name typed without an extension gets ".dat".
QString withDatExtension(const QString& fileName);

}  // namespace zarvo
