#pragma once

#include <QObject>
#include <QTimer>

namespace zarvo {

class Exchange;
class LinkSettings;
class PortControl;
class PortEnumerator;

// Brings the exchange back when its port returns. Once a port failure has stopped the
// exchange (a pulled adapter, a port busy or not permitted at start-up), it tries, quietly and
// once per RETRY_MS, to open the port again. Every LIST_EVERY attempts, from the first on, it
// also reads the port list and takes the last USB adapter present when the port is gone
// (portToReopen); reading the list costs thousands of system calls, opening a port a handful.
// When the port opens, the exchange restarts as after start-up, its images kept. The timer
// runs only while the port is away.
class PortKeeper : public QObject {
    Q_OBJECT
public:
    static constexpr int RETRY_MS = 1000;
    static constexpr int LIST_EVERY = 5;

    PortKeeper(PortControl& port, PortEnumerator& enumerator, Exchange& exchange,
               LinkSettings& link, QObject* parent = nullptr);

    // One attempt to reopen the port; the timer calls it.
    void retry();
    // No more attempts, for good: the window is closing.
    void stop();
    bool isRetrying() const { return timer_.isActive(); }

private:
    void follow(bool running);
    // The port under the name the list gives when it is gone; true when that one opened.
    bool openReplacement();
    void back();

    PortControl& port_;
    PortEnumerator& enumerator_;
    Exchange& exchange_;
    LinkSettings& link_;
    QTimer timer_;
    bool stopped_ = false;
    int attempts_ = 0;  // since the port went away
};

}  // namespace zarvo
