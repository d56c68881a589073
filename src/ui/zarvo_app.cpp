/*
 * Builds the program's objects around one exchange and connects them. Received bytes and read
 * failures go from the port to the exchange, and the clock is synced after each. Closing the
 * window goes to the link instead.
 */
#include "ui/zarvo_app.h"

#include <QObject>

#include "ui/dialogs.h"

namespace zarvo {

// The view and the exchange hold references to each other; the view may be given the exchange
// before it is constructed because it reads it only when fitting panels.
ZarvoApp::ZarvoApp(Dialogs& dialogs, const QStringList& ports,
                   std::unique_ptr<PortEnumerator> enumerator)
    : fields_(window_),
      enumerator_(enumerator ? std::move(enumerator) : std::make_unique<SystemPortEnumerator>()),
      view_(window_, fields_, dialogs, exchange_),
      exchange_(port_, view_),
      clock_(exchange_),
      buttons_(*window_.CTRL, exchange_, dialogs,
               [this](const Image& image) { fields_.ShowImage(image); }),
      link_(*window_.CTRL->COM, *window_.CTRL->PCSPD, port_, *enumerator_, exchange_, clock_,
            dialogs, [this] { window_.PlacePanels(); }),
      ports_(ports) {
    // With clock_ as the context of both port connections, the destructor can drop them in one
    // call.
    QObject::connect(&port_, &SerialPort::received, &clock_, [this](int count) {
        exchange_.COMPORTRxChar(count);
        clock_.sync();
    });
    QObject::connect(&port_, &SerialPort::receiveFailed, &clock_, [this] {
        exchange_.receiveFailed();
        clock_.sync();
    });
    QObject::connect(&window_, &MainWindow::closing, &link_, [this] { link_.FormClose(); });
}

void ZarvoApp::start() {
    // The send timer runs from the window's creation; FormCreate stops it if the port fails.
    clock_.start();
    link_.FormCreate(ports_);
}

ZarvoApp::~ZarvoApp() {
    // No exchange step may run on a half-destroyed window.
    QObject::disconnect(&port_, nullptr, &clock_, nullptr);
    // Closed only after the disconnect, so a signal raised by closing finds no receiver here.
    port_.close();
}

}  // namespace zarvo
