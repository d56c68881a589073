// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/zarvo_app.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QObject>
#include <QStatusBar>

#include "link/port_events.h"
#include "ui/app/form_create.h"
#include "ui/operator/dialogs.h"

namespace zarvo {

// Wires the program's objects together and controls how they start and stop. The constructor only
// connects: port events go to the exchange through the clock, the window asks the functional test
// before it closes, and closing ends the port session. Nothing is sent until start() runs the
// clock and then FormCreate. The destructor cuts the port off from the clock before the members
// are torn down.
ZarvoApp::ZarvoApp(Dialogs& dialogs, const QStringList& ports,
                   std::unique_ptr<PortEnumerator> enumerator, UserSettings* settings)
    : fields_(window_),
      enumerator_(enumerator ? std::move(enumerator) : std::make_unique<SystemPortEnumerator>()),
      input_(*window_.CTRL),
      exchange_(port_, input_),
      view_(window_, fields_, dialogs, exchange_),
      clock_(exchange_),
      buttons_(*window_.CTRL, exchange_, dialogs),
      session_(port_, *enumerator_, exchange_, clock_),
      link_(*window_.CTRL->COM, *window_.CTRL->PCSPD, session_, dialogs),
      ports_(ports),
      diagnostics_(window_, exchange_, session_, dialogs),
      journal_(window_, exchange_, buttons_, diagnostics_.statusBar(), dialogs),
      test_(window_, exchange_, clock_, session_, view_, journal_, diagnostics_.statusBar(),
            dialogs),
      undo_(window_, view_, exchange_, &journal_.observer()),
      guide_(window_),
      remembered_(settings ? std::make_unique<RememberedSettings>(*settings, window_,
                                                                  buttons_.config, session_)
                           : nullptr) {
    // Before any window is shown: each is fitted to its screen as it is.
    QCoreApplication::instance()->installEventFilter(&screenFit_);
    // Null when no settings were given, so window geometry is then neither restored nor kept;
    // start() makes the same check.
    if (remembered_) {
        remembered_->rememberToolWindow(diagnostics_.monitor(), UserSettings::Key::MonitorGeometry);
        remembered_->rememberToolWindow(journal_.window(), UserSettings::Key::JournalGeometry);
        remembered_->rememberToolWindow(test_.window(), UserSettings::Key::TestGeometry);
    }
    deliverPortEvents(port_, exchange_, clock_, &clock_);
    // The guard can refuse the close, while the session below is closed on the window's own
    // closing signal.
    window_.setCloseGuard([this] { return test_.mayClose(); });
    QObject::connect(&window_, &MainWindow::closing, &session_, &PortSession::close);
    buttons_.config.saved = [this](const QString& fileName) {
        window_.statusBar()->showMessage(
            QStringLiteral("Сохранено: %1").arg(QFileInfo(fileName).fileName()), SAVED_MESSAGE_MS);
    };
}

void ZarvoApp::start() {
    // The send timer runs from the window's creation; FormCreate stops it if the port fails.
    clock_.start();
    const auto placePanels = [this] { window_.PlacePanels(); };
    // Without remembered settings a default RememberedLink is passed, so FormCreate takes the same
    // path in both cases.
    FormCreate(session_, exchange_, placePanels, ports_,
               remembered_ ? remembered_->link() : RememberedLink{});
}

ZarvoApp::~ZarvoApp() {
    // No exchange step may run on a half-destroyed window.
    QObject::disconnect(&port_, nullptr, &clock_, nullptr);
    // Closed only after the disconnect above, so signals the port emits while closing no longer
    // reach the clock.
    port_.close();
}

}  // namespace zarvo
