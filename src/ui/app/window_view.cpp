// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/window_view.h"

#include <cstdio>
#include <utility>

#include "link/exchange.h"
#include "ui/bindings/field_bindings.h"
#include "ui/bindings/indication.h"
#include "ui/operator/dialogs.h"
#include "ui/operator/exchange_messages.h"
#include "ui/window/main_window.h"

namespace zarvo {

WindowInput::WindowInput(const ControlPanel& ctrl) : ctrl_(ctrl) {}

QString WindowInput::slaveAddressText() const {
    return ctrl_.slaveAddressText();
}

WindowView::WindowView(MainWindow& window, FieldBindings& fields, Dialogs& dialogs,
                       Exchange& exchange, QObject* parent)
    : WindowView(
          window,
          [&fields](const Image& device, const Image& setting) {
              fields.ShowImage(device, setting);
          },
          dialogs, exchange, parent) {
    fields.onCommit([this](int reg, std::uint16_t bits, std::uint16_t value) {
        storeSetting(reg, bits, value);
    });
}

void WindowView::storeSetting(int reg, std::uint16_t bits, std::uint16_t value) {
    exchange_.storeSetting(reg, bits, value);
    emit settingStored(reg, bits, value);
}

WindowView::WindowView(MainWindow& window, ShowImageFn show, Dialogs& dialogs, Exchange& exchange,
                       QObject* parent)
    : QObject(parent),
      window_(window),
      show_(std::move(show)),
      dialogs_(dialogs),
      exchange_(exchange) {
    connect(&exchange, &Exchange::settingsChanged, this, &WindowView::showSettings);
    connect(&exchange, &Exchange::readAccepted, this, &WindowView::onReadAccepted);
    connect(&exchange, &Exchange::modulesFound, this,
            [this](int moduleCount) { window_.FitModulePanels(moduleCount, false); });
    connect(&exchange, &Exchange::indicationCleared, this, [this] { ClearIndication(window_); });
    connect(&exchange, &Exchange::loadBarMoved, this,
            [this](int position) { window_.CTRL->setLoadBar(position); });
    connect(&exchange, &Exchange::eventOccurred, this, &WindowView::onEvent);
    // The port is back (reopened by the port session or picked by the operator) and polling
    // resumes: the port error box no longer holds.
    connect(&exchange, &Exchange::runningChanged, this, [this, &exchange](bool running) {
        if (!running || !exchange.isSending() || !portBoxOpen_) return;
        portBoxOpen_ = false;
        dialogs_.closeMessage(QString::fromUtf8(PORT_ERROR_TEXT));
    });
}

// Settings from SET_IMG, status from DEV_IMG: a loaded file or a refused register never puts
// faults or inputs on the lamps that the controller did not report. With the link down there
// is no state to show: the lamps stay gray.
void WindowView::showSettings(const Image& setting) {
    show_(exchange_.deviceImage(), setting);
    if (!exchange_.linkUp()) ClearIndication(window_);
}

void WindowView::onReadAccepted(const Image& device, const Image& setting) {
    window_.CTRL->setLinkLamp(LampColor::Green);
    // A used module still gray was grayed by the offline reset and nothing has been shown
    // since (the controller's image did not change): the display is painted again, the
    // settings from SET_IMG, which then holds the changes made while the link was down.
    if (GrayIdleModules(window_, device)) show_(device, setting);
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
