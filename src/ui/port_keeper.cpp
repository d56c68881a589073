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
    // The exchange stops for good only when its port fails, and publishes that it stopped
    // before it reports the failure: the retries start even while the failure's box is open.
    // A failure with a request in flight stops it once that request has been evaluated.
    connect(&exchange_, &Exchange::runningChanged, this, &PortKeeper::follow);
}

void PortKeeper::follow(bool running) {
    if (running || stopped_) {
        timer_.stop();
    } else if (!exchange_.isSending() && !timer_.isActive()) {
        timer_.start();
    }
}

void PortKeeper::retry() {
    if (exchange_.isRunning()) return;
    const std::optional<std::vector<PortEntry>> present = enumerator_.serialPorts();
    const QString name =
        present ? portToReopen(port_.portName(), *present, link_.namedPorts()) : port_.portName();
    port_.close();
    const bool switched = name != port_.portName();
    if (switched) port_.setPortName(name);
    const bool opened = port_.open();
    // COM shows the port in use; the operator may have dropped it down while it was gone.
    if (present && (switched || opened)) link_.showPorts(*present);
    if (opened) exchange_.restart();
}

void PortKeeper::stop() {
    stopped_ = true;
    timer_.stop();
}

}  // namespace zarvo
