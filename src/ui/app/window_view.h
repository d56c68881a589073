// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>

#include "image/register_image.h"
#include "link/operator_input.h"

namespace zarvo {

class ControlPanel;
class Dialogs;
class Exchange;
class FieldBindings;
class MainWindow;
struct ExchangeEvent;

// What the exchange reads from the window: the slave address from `SENDADR`.
class WindowInput : public OperatorInput {
public:
    explicit WindowInput(const ControlPanel& ctrl);
    QString slaveAddressText() const override;

private:
    const ControlPanel& ctrl_;
};

// The window following the exchange: a replaced image on every control, an accepted read on
// `ONLINE` and the module lamps, a module search on the panel strip, the offline reset, the
// bar `LOAD_BAR`, and every event as a message box. The only place where the exchange's
// events become texts and boxes. It also hands each change the operator makes in the field
// bindings to the exchange.
class WindowView : public QObject {
    Q_OBJECT
public:
    // `show` paints every control: the settings from SET_IMG, the status from DEV_IMG.
    using ShowImageFn = std::function<void(const Image& device, const Image& setting)>;

    // The field bindings show the images, and their changes go to the exchange.
    WindowView(MainWindow& window, FieldBindings& fields, Dialogs& dialogs, Exchange& exchange,
               QObject* parent = nullptr);
    WindowView(MainWindow& window, ShowImageFn show, Dialogs& dialogs, Exchange& exchange,
               QObject* parent = nullptr);

    // Every control shows `setting`, the status what the controller reported (the lamps stay
    // gray while the link is down).
    void showSettings(const Image& setting);
    // An operator's change of a setting to the exchange (Exchange::storeSetting), then told.
    void storeSetting(int reg, std::uint16_t bits, std::uint16_t value);

signals:
    // The operator changed a field, handed to the exchange as Exchange::storeSetting.
    void settingStored(int reg, std::uint16_t bits, std::uint16_t value);

private:
    void onReadAccepted(const Image& device, const Image& setting);
    void onEvent(const ExchangeEvent& event);

    MainWindow& window_;
    ShowImageFn show_;
    Dialogs& dialogs_;
    Exchange& exchange_;
    bool portBoxOpen_ = false;  // a port error box was shown and the port is not back yet
};

}  // namespace zarvo
