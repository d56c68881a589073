// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/monitor/diagnostics.h"

#include <QShortcut>
#include <cstdio>

#include "image/number_entry.h"
#include "link/exchange.h"
#include "link/port_session.h"
#include "ui/window/main_window.h"

namespace zarvo {

// Connects the exchange, the port session and the control panel to the status bar and the monitor.
// Both widgets get the window as parent, while the window and the session are held by reference
// and must outlive this object.
Diagnostics::Diagnostics(MainWindow& window, Exchange& exchange, const PortSession& session,
                         Dialogs& dialogs, QObject* parent)
    : QObject(parent),
      window_(window),
      session_(session),
      statusBar_(new LinkStatusBar(&window)),
      monitor_(new TrafficMonitor(dialogs, &window)) {
    window_.setStatusBar(statusBar_);
    connect(statusBar_->monitorButton(), &QPushButton::clicked, this, &Diagnostics::showMonitor);
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_M), &window_);
    shortcut->setObjectName("MONITOR_SHORTCUT");
    connect(shortcut, &QShortcut::activated, this, &Diagnostics::toggleMonitor);
    // By default a QShortcut fires only while its parent's window is active, so the monitor needs
    // its own copy for Ctrl+M to close it again.
    auto* inMonitor = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_M), monitor_);
    inMonitor->setObjectName("MONITOR_SHORTCUT_IN_MONITOR");
    connect(inMonitor, &QShortcut::activated, this, &Diagnostics::toggleMonitor);

    connect(&exchange, &Exchange::exchanged, this, &Diagnostics::onExchanged);
    // Published once the pick has been applied: the port has its new settings.
    connect(&session_, &PortSession::lineChosen, this, [this] {
        statusBar_->resetCounts();
        showLine();
    });
    connect(window_.CTRL, &ControlPanel::slaveAddressChanged, this, &Diagnostics::showLine);
    connect(window_.CTRL, &ControlPanel::linkLampChanged, statusBar_, &LinkStatusBar::setLinkLamp);
    // The signal tells only of later changes, so the lamp's present colour is copied once here.
    statusBar_->setLinkLamp(window_.CTRL->ONLINE->color());
    // A port that failed at start-up is named too, and one that came back under another name.
    connect(&session_, &PortSession::opened, this, &Diagnostics::showLine);
    connect(&session_, &PortSession::failed, this, &Diagnostics::showLine);
    showLine();
}

// Replaces the trace in use, if there is one; a null pointer leaves the exchanges untraced.
void Diagnostics::setTrace(std::unique_ptr<TraceFile> trace) {
    trace_ = std::move(trace);
}

// When the monitor is already open behind another window, show() changes nothing; raising and
// activating bring it to the front.
void Diagnostics::showMonitor() {
    monitor_->show();
    monitor_->raise();
    monitor_->activateWindow();
}

void Diagnostics::toggleMonitor() {
    if (monitor_->isVisible()) {
        monitor_->close();
    } else {
        showMonitor();
    }
}

void Diagnostics::onExchanged(const ExchangeRecord& record) {
    statusBar_->count(record.verdict.kind);
    monitor_->add(record);
    // Written last, so a record whose write fails has still been counted and listed. endTrace()
    // clears trace_, so later records skip this step.
    if (trace_ && !trace_->write(record)) endTrace();
}

void Diagnostics::endTrace() {
    // The exchange goes on; the operator learns that the trace has stopped, and why.
    const QString note =
        QStringLiteral("Трассировка в %1 остановлена: %2").arg(trace_->path(), trace_->failure());
    std::fprintf(stderr, "zarvo: %s\n", note.toLocal8Bit().constData());
    statusBar_->setTraceNote(note);
    trace_.reset();
}

void Diagnostics::showLine() {
    // One parsed address feeds both the line text and the separate address label, so the two
    // agree.
    const int address = slaveAddressFromText(window_.CTRL->slaveAddressText());
    statusBar_->setLine(lineSettingsText(session_.portName(), session_.baudRate(), address));
    statusBar_->setSlaveAddress(address);
}

}  // namespace zarvo
