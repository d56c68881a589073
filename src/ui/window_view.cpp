#include "ui/window_view.h"

#include <QLineEdit>
#include <QProgressBar>
#include <cstdio>
#include <utility>

#include "link/exchange.h"
#include "ui/dialogs.h"
#include "ui/exchange_messages.h"
#include "ui/field_bindings.h"
#include "ui/indication.h"
#include "ui/main_window.h"
#include "ui/widgets/lamp.h"

namespace zarvo {

WindowInput::WindowInput(FieldBindings& fields, ControlPanel& ctrl)
    : fields_(fields), ctrl_(ctrl) {}

void WindowInput::CollectImage(Image& image) {
    fields_.CollectImage(image);
}

QString WindowInput::slaveAddressText() const {
    return ctrl_.SENDADR->text();
}

WindowView::WindowView(MainWindow& window, ShowImageFn show, Dialogs& dialogs, Exchange& exchange,
                       QObject* parent)
    : QObject(parent), window_(window), show_(std::move(show)), dialogs_(dialogs) {
    connect(&exchange, &Exchange::settingsChanged, this,
            [this](const Image& image) { show_(image); });
    connect(&exchange, &Exchange::readAccepted, this, &WindowView::onReadAccepted);
    connect(&exchange, &Exchange::modulesFound, this,
            [this](int moduleCount) { window_.FitModulePanels(moduleCount, false); });
    connect(&exchange, &Exchange::indicationCleared, this, [this] { ClearIndication(window_); });
    connect(&exchange, &Exchange::loadBarMoved, this,
            [this](int position) { window_.CTRL->LOAD_BAR->setValue(position); });
    connect(&exchange, &Exchange::eventOccurred, this, &WindowView::onEvent);
    // The port is back (reopened by the keeper or picked by the operator) and polling resumes:
    // the port error box no longer holds.
    connect(&exchange, &Exchange::runningChanged, this, [this, &exchange](bool running) {
        if (!running || !exchange.isSending() || !portBoxOpen_) return;
        portBoxOpen_ = false;
        dialogs_.closeMessage(QString::fromUtf8(PORT_ERROR_TEXT));
    });
}

void WindowView::onReadAccepted(const Image& device, const Image& setting) {
    window_.CTRL->ONLINE->setColor(LampColor::Green);
    // A used module still gray was grayed by the offline reset and nothing has been shown
    // since (the controller's image did not change): the display is painted again. From
    // SET_IMG, which then holds the changes made while the link was down: a display of
    // DEV_IMG would be collected back over them.
    if (GrayIdleModules(window_, device)) show_(setting);
}

void WindowView::onEvent(const ExchangeEvent& event) {
    const OperatorMessage message = messageFor(event);
    const QString portLine =
        event.kind == ExchangeEvent::Kind::PortFailed ? portFailureLine(event) : QString();
    if (!portLine.isEmpty())
        std::fprintf(stderr, "zarvo: %s\n", portLine.toLocal8Bit().constData());
    if (event.kind == ExchangeEvent::Kind::PortFailed) portBoxOpen_ = true;
    dialogs_.message(message.kind, message.text, message.informative);
}

}  // namespace zarvo
