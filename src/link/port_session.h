// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <optional>
#include <vector>

#include "link/port.h"
#include "link/port_enumerator.h"

namespace zarvo {

class Exchange;
class ExchangeClock;
class PortControl;

// What the last run left of the link: the port in use and the entry of the speed list.
struct RememberedLink {
    QString port;         // empty for none
    int speedIndex = -1;  // outside the speed table for none
};

// The one owner of the serial port: its name, its speed and the exchange interval that goes
// with it, the names given on the command line, the choice of the port at start-up, its
// opening and closing, and its reopening after a failure. It is the only place that restarts
// the exchange: after the port opened for a port or speed the operator picked, and after it
// came back by itself. What happened it publishes; the window's lists, the status bar and the
// remembered settings follow it.
//
// Reopening: once a port failure has stopped the exchange (a pulled adapter, a port busy or
// not permitted at start-up), the port is tried again, quietly and once per RETRY_MS. Every
// LIST_EVERY attempts, from the first on, the port list is read as well, and the last USB
// adapter present is taken when the port is gone (portToReopen); reading the list costs
// thousands of system calls, opening a port a handful. The timer runs only while the port is
// away.
class PortSession : public QObject {
    Q_OBJECT
public:
    static constexpr int RETRY_MS = 1000;
    static constexpr int LIST_EVERY = 5;

    // The speed entry in use is that of the port's speed now (9600 baud, the start entry of the
    // speed list, with the clock at its interval).
    PortSession(PortControl& port, PortEnumerator& enumerator, Exchange& exchange,
                ExchangeClock& clock, QObject* parent = nullptr);

    // Start-up: the remembered speed set (without reopening), the port list read, a port
    // chosen and opened. `named` (given with --port) join the list, and the first of them is
    // opened instead of the one startPortOf() chooses; without them, the remembered port is
    // opened when the list shows it or its path exists (it then joins the list as a named
    // one). A port that does not open stops the exchange and is reported by it. False, with
    // listUnreadable(), when the system's list cannot be read: the port then stays closed, and
    // the first send tick reports it.
    bool start(const QStringList& named = {}, const RememberedLink& remembered = {});
    // The operator picked the port `name`: it is reopened under that name; once it opens, the
    // exchange restarts as after start-up (also one that a failure had stopped). A port that
    // does not open stops the exchange and is reported by it.
    void choosePort(const QString& name);
    // The operator picked entry `index` of the speed table: the port is reopened at that speed
    // and the exchange interval set to match; once it opens, the exchange restarts. An index
    // outside the table only reopens. Failures here are silent: a port left closed is reported
    // by the next send tick.
    void chooseSpeed(int index);
    // Reads the system's list again and publishes it; an unreadable list publishes nothing.
    // Changes nothing of the port.
    void refreshList();
    // One attempt to reopen the port that went away; the timer calls it.
    void retry();
    // The window is closing: no more attempts, for good, and the port closed.
    void close();

    QString portName() const;
    int baudRate() const;
    // The entry of the speed table last chosen, -1 for a pick outside it.
    int speedIndex() const { return speedIndex_; }
    const QStringList& namedPorts() const { return named_; }
    bool isRetrying() const { return timer_.isActive(); }

signals:
    // The port opened: at start-up, for a pick, or back after a failure.
    void opened(const QString& port);
    // The port did not open at start-up or for a pick of port or speed. The exchange has been
    // told where that stops it; the quiet attempts while the port is away publish nothing.
    void failed(const PortFailure& failure);
    // The system's port list could not be read at start-up.
    void listUnreadable();
    // The ports to list: the present ones and the named ones, sorted, and the port in use.
    void listChanged(const QStringList& names, const QString& current);
    // The operator chose the port: picked it, or named it first on the command line.
    void portChosen(const QString& port);
    // The speed entry chosen: the operator's pick, or at start-up the one the last run left.
    void speedChosen(int index);
    // A pick of port or speed has been applied, opened or not: `port` at `baud` is the line
    // from now on, and what was counted on the old one is no longer about it.
    void lineChosen(const QString& port, int baud);

private:
    void follow(bool running);
    // The port under the name the list gives when it is gone; true when that one opened.
    bool openReplacement();
    // The port opened: the exchange starts afresh on it.
    void restartOn(bool lineChanged);
    void publishList(const std::vector<PortEntry>& present);
    PortFailure failure() const;

    PortControl& port_;
    PortEnumerator& enumerator_;
    Exchange& exchange_;
    ExchangeClock& clock_;
    QStringList named_;
    int speedIndex_;
    QTimer timer_;
    bool closed_ = false;
    int attempts_ = 0;  // since the port went away
};

}  // namespace zarvo
