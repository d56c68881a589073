// ZARVO: watches and configures a fire-automation drive controller over a serial line.
#include <QApplication>

#include "ui/command_line.h"
#include "ui/qt_dialogs.h"
#include "ui/zarvo_app.h"

namespace {

int runApplication(int& argc, char** argv, const zarvo::CommandLineOptions& options) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZARVO"));
    zarvo::loadToolkitTranslation(application);
    zarvo::QtDialogs dialogs;
    zarvo::ZarvoApp app(dialogs, options.ports);
    dialogs.setParent(&app.window());
    // Shown first, so that a port error box at start-up stands over the window, not under it.
    app.window().show();
    app.start();
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    return zarvo::runCommandLine(argc, argv, runApplication);
}
