// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <memory>

#include "link/exchange_record.h"
#include "ui/monitor/link_status_bar.h"
#include "ui/monitor/trace_file.h"
#include "ui/monitor/traffic_monitor.h"

namespace zarvo {

class Dialogs;
class Exchange;
class MainWindow;
class PortSession;

// What the window shows of the line beside the exchange: the status bar with the counters
// and the line settings, "Монитор обмена" (the status bar's button and Ctrl+M), and the trace
// file. All of it follows the exchange's records and the port session; the counters start
// again at 0 when the operator picks another port or speed.
class Diagnostics : public QObject {
    Q_OBJECT
public:
    Diagnostics(MainWindow& window, Exchange& exchange, const PortSession& session,
                Dialogs& dialogs, QObject* parent = nullptr);

    // Every exchange from now on is appended to `trace` too.
    void setTrace(std::unique_ptr<TraceFile> trace);
    void showMonitor();
    // Ctrl+M, in the window and in the monitor: opens the monitor, or closes it when open.
    void toggleMonitor();

    LinkStatusBar& statusBar() { return *statusBar_; }
    TrafficMonitor& monitor() { return *monitor_; }

private:
    void onExchanged(const ExchangeRecord& record);
    // A trace write failed: the trace ends, told on standard error and in the status bar.
    void endTrace();
    // The port, its speed and the slave address, shown again whenever one of them changes.
    void showLine();

    MainWindow& window_;
    const PortSession& session_;
    LinkStatusBar* statusBar_;  // owned by the window
    TrafficMonitor* monitor_;   // owned by the window
    std::unique_ptr<TraceFile> trace_;
};

}  // namespace zarvo
