// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/port_session.h"

#include <QFileInfo>

#include "image/list_items.h"
#include "link/exchange.h"
#include "link/exchange_clock.h"
#include "link/port_choice.h"
#include "link/port_control.h"

namespace zarvo {

namespace {

bool inSpeedTable(int index) {
    return index >= 0 && index < LINE_SPEED_COUNT;
}

const LineSpeed& lineSpeed(int index) {
    return LINE_SPEEDS[static_cast<std::size_t>(index)];
}

}  // namespace

PortSession::PortSession(PortControl& port, PortEnumerator& enumerator, Exchange& exchange,
                         ExchangeClock& clock, QObject* parent)
    : QObject(parent),
      port_(port),
      enumerator_(enumerator),
      exchange_(exchange),
      clock_(clock),
      speedIndex_(speedIndexOf(port.baudRate())) {
    timer_.setInterval(RETRY_MS);
    connect(&timer_, &QTimer::timeout, this, &PortSession::retry);
    // The exchange stops sending only when its port fails, and publishes that it stopped
    // before it reports the failure: the attempts start even while the failure's box is open.
    // A failure with a request in flight stops it once that request has been evaluated.
    connect(&exchange_, &Exchange::runningChanged, this, &PortSession::follow);
}

QString PortSession::portName() const {
    return port_.portName();
}

int PortSession::baudRate() const {
    return port_.baudRate();
}

bool PortSession::start(const QStringList& named, const RememberedLink& remembered) {
    named_ = named;
    // A port given on the command line is the operator's choice as much as one picked.
    if (!named_.isEmpty()) emit portChosen(named_.first());
    const int speed = remembered.speedIndex;
    if (inSpeedTable(speed) && speed != speedIndex_) {
        // The port is closed yet: the speed and the interval are set as the start entry's are.
        speedIndex_ = speed;
        port_.setBaudRate(lineSpeed(speed).baud);
        clock_.setInterval(lineSpeed(speed).intervalMs);
        emit speedChosen(speed);
    }
    const std::optional<std::vector<PortEntry>> present = enumerator_.serialPorts();
    if (!present) {
        emit listUnreadable();
        return false;
    }
    // A remembered path that the system does not list (a pty, a by-id link) is taken as if
    // it had been named; one that is gone leaves the choice to startPortOf.
    const QString& last = remembered.port;
    if (named_.isEmpty() && !last.isEmpty() && !portListOf(*present, {}).contains(last) &&
        QFileInfo::exists(last))
        named_ << last;
    port_.setPortName(startPortOf(*present, named_, last));
    publishList(*present);
    if (port_.open()) {
        emit opened(port_.portName());
    } else {
        exchange_.openFailed();
        emit failed(failure());
    }
    return true;
}

void PortSession::choosePort(const QString& name) {
    port_.close();
    port_.setPortName(name);
    if (port_.open()) {
        restartOn(true);
    } else {
        exchange_.portFailed();
        emit failed(failure());
    }
    emit portChosen(name);
    emit lineChosen(port_.portName(), port_.baudRate());
}

void PortSession::chooseSpeed(int index) {
    speedIndex_ = index;
    port_.close();
    const bool taken = !inSpeedTable(index) || port_.setBaudRate(lineSpeed(index).baud);
    if (taken && inSpeedTable(index)) clock_.setInterval(lineSpeed(index).intervalMs);
    // A port left closed is reported by the next send tick.
    if (taken && port_.open()) {
        restartOn(true);
    } else {
        emit failed(failure());
    }
    emit speedChosen(index);
    emit lineChosen(port_.portName(), port_.baudRate());
}

void PortSession::restartOn(bool lineChanged) {
    // Another port or speed may reach another controller, and a port back after a failure may
    // be another adapter: the exchange starts as after start-up, so what was pending for the
    // old line is written only to a controller reporting the same settings, and an upload
    // ends when the operator chose another line. After a failure this also starts the sending
    // again.
    exchange_.restart(lineChanged);
    emit opened(port_.portName());
}

void PortSession::refreshList() {
    const std::optional<std::vector<PortEntry>> present = enumerator_.serialPorts();
    if (present) publishList(*present);
}

void PortSession::publishList(const std::vector<PortEntry>& present) {
    emit listChanged(portListOf(present, named_), port_.portName());
}

void PortSession::follow(bool running) {
    if (running || closed_) {
        timer_.stop();
    } else if (!exchange_.isSending() && !timer_.isActive()) {
        attempts_ = 0;
        timer_.start();
    }
}

void PortSession::retry() {
    if (exchange_.isRunning()) return;
    const bool listDue = attempts_++ % LIST_EVERY == 0;
    port_.close();
    if (!port_.open() && !(listDue && openReplacement())) return;
    // The list shows the port in use; the operator may have dropped it down while it was gone.
    refreshList();
    restartOn(false);
}

bool PortSession::openReplacement() {
    // A port named on the command line is only ever tried again as it is.
    if (named_.contains(port_.portName())) return false;
    const std::optional<std::vector<PortEntry>> present = enumerator_.serialPorts();
    if (!present) return false;
    const QString name = portToReopen(port_.portName(), *present, named_);
    if (name == port_.portName()) return false;
    port_.setPortName(name);
    publishList(*present);
    return port_.open();
}

void PortSession::close() {
    closed_ = true;
    timer_.stop();
    port_.close();
}

PortFailure PortSession::failure() const {
    PortFailure failure = port_.lastFailure();
    if (failure.port.isEmpty()) failure.port = port_.portName();
    return failure;
}

}  // namespace zarvo
