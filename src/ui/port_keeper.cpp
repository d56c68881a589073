#include "ui/port_keeper.h"

#include "link/exchange.h"
#include "link/port_choice.h"
#include "link/port_control.h"
#include "link/port_enumerator.h"
#include "ui/link_settings.h"

namespace zarvo {

PortKeeper::PortKeeper(PortControl& port, PortEnumerator& enumerator, Exchange& exchange,
                       LinkSettings& link, QObject* parent)
    : QObject(parent), port_(port), enumerator_(enumerator), exchange_(exchange), link_(link) {
    timer_.setInterval(RETRY_MS);
    connect(&timer_, &QTimer::timeout, this, &PortKeeper::retry);
    // The exchange stops sending only when its port fails, and publishes that it stopped
    // before it reports the failure: the attempts start even while the failure's box is open.
    // A failure with a request in flight stops it once that request has been evaluated.
    connect(&exchange_, &Exchange::runningChanged, this, &PortKeeper::follow);
}

void PortKeeper::follow(bool running) {
    if (running || stopped_) {
        timer_.stop();
    } else if (!exchange_.isSending() && !timer_.isActive()) {
        attempts_ = 0;
        timer_.start();
    }
}

void PortKeeper::retry() {
    if (exchange_.isRunning()) return;
    const bool listDue = attempts_++ % LIST_EVERY == 0;
    port_.close();
    if (port_.open() || (listDue && openReplacement())) back();
}

bool PortKeeper::openReplacement() {
    // A port named on the command line is only ever tried again as it is.
    if (link_.namedPorts().contains(port_.portName())) return false;
    const std::optional<std::vector<PortEntry>> present = enumerator_.serialPorts();
    if (!present) return false;
    const QString name = portToReopen(port_.portName(), *present, link_.namedPorts());
    if (name == port_.portName()) return false;
    port_.setPortName(name);
    link_.showPorts(*present);
    return port_.open();
}

void PortKeeper::back() {
    // COM shows the port in use; the operator may have dropped it down while it was gone.
    link_.refreshPortList();
    exchange_.restart();
}

void PortKeeper::stop() {
    stopped_ = true;
    timer_.stop();
}

}  // namespace zarvo
