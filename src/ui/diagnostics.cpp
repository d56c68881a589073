#include "ui/diagnostics.h"

#include <QShortcut>

#include "image/number_entry.h"
#include "link/exchange.h"
#include "link/port_control.h"
#include "ui/main_window.h"

namespace zarvo {

Diagnostics::Diagnostics(MainWindow& window, Exchange& exchange, const PortControl& port,
                         Dialogs& dialogs, QObject* parent)
    : QObject(parent),
      window_(window),
      port_(port),
      statusBar_(new LinkStatusBar(&window)),
      monitor_(new TrafficMonitor(dialogs, &window)) {
    window_.setStatusBar(statusBar_);
    connect(statusBar_->monitorButton(), &QPushButton::clicked, this, &Diagnostics::showMonitor);
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_M), &window_);
    shortcut->setObjectName("MONITOR_SHORTCUT");
    connect(shortcut, &QShortcut::activated, this, &Diagnostics::showMonitor);

    connect(&exchange, &Exchange::exchanged, this, &Diagnostics::onExchanged);
    // After the link settings' own handlers, which were connected first: the port has its
    // new settings.
    const auto lineChanged = [this] {
        statusBar_->resetCounts();
        showLine();
    };
    connect(window_.CTRL->COM, &QComboBox::currentIndexChanged, this, lineChanged);
    connect(window_.CTRL->PCSPD, &QComboBox::currentIndexChanged, this, lineChanged);
    connect(window_.CTRL->SENDADR, &QLineEdit::textChanged, this, &Diagnostics::showLine);
    // A port that failed at start-up is named too.
    connect(&exchange, &Exchange::eventOccurred, this, &Diagnostics::showLine);
    showLine();
}

void Diagnostics::setTrace(std::unique_ptr<TraceFile> trace) {
    trace_ = std::move(trace);
}

void Diagnostics::showMonitor() {
    monitor_->show();
    monitor_->raise();
    monitor_->activateWindow();
}

void Diagnostics::onExchanged(const ExchangeRecord& record) {
    statusBar_->count(record.verdict.kind);
    showLine();
    monitor_->add(record);
    if (trace_) trace_->write(record);
}

void Diagnostics::showLine() {
    // Called at every exchange: the text is made again only when what it shows changed.
    const Line line{port_.portName(), port_.baudRate(), window_.CTRL->SENDADR->text()};
    if (shownLine_ && *shownLine_ == line) return;
    shownLine_ = line;
    statusBar_->setLine(
        lineSettingsText(line.portName, line.baud, slaveAddressFromText(line.address)));
}

}  // namespace zarvo
