// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QUrl>
#include <functional>

class QMainWindow;

namespace zarvo {

// The user guide's page for the program in `programDir`: the build's copy when the program
// runs from the build folder, else the one installed with it (share/doc/zarvo beside bin).
QUrl userGuideUrl(const QString& programDir);

// F1 in the window opens the user guide with the desktop's browser; when that fails the
// status bar names the page it could not open.
class UserGuide : public QObject {
    Q_OBJECT
public:
    using Opener = std::function<bool(const QUrl&)>;
    // `open` is QDesktopServices::openUrl when null.
    explicit UserGuide(QMainWindow& window, Opener open = nullptr, QObject* parent = nullptr);

    void open();

private:
    QMainWindow& window_;
    Opener open_;
};

}  // namespace zarvo
