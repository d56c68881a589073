// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/exchange_clock.h"
#include "link/port_control.h"
#include "link/port_session.h"
#include "support/fake_serial_port.h"
#include "support/window_rig.h"
#include "ui/monitor/diagnostics.h"

namespace zarvo::test {

// A port that opens under any name at any speed: the session's line is all that is read of it.
class NamedPort : public PortControl {
public:
    void setPortName(const QString& name) override { name_ = name; }
    QString portName() const override { return name_; }
    bool setBaudRate(int baud) override {
        baud_ = baud;
        return true;
    }
    int baudRate() const override { return baud_; }
    bool open() override { return true; }
    void close() override {}
    bool isOpen() const override { return true; }

private:
    QString name_ = QStringLiteral("/dev/ttyUSB0");
    int baud_ = 9600;
};

// The real window with its diagnostics (status bar, traffic monitor) on an exchange over a
// fake line, and a port session on a port that always opens; nothing is written unless a test
// changes a setting.
struct DiagnosticsRig {
    BoundWindowRig bound;
    ExchangeRig& rig = bound.rig;
    NamedPort port;
    FakePortEnumerator ports;
    ExchangeClock clock{rig.exchange};
    PortSession session{port, ports, rig.exchange, clock};
    Diagnostics diagnostics{bound.window, rig.exchange, session, bound.dialogs};
    LinkStatusBar& bar = diagnostics.statusBar();
    TrafficMonitor& monitor = diagnostics.monitor();
};

}  // namespace zarvo::test
