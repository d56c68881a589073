#pragma once

#include <QObject>
#include <QStringList>
#include <array>
#include <functional>

#include "link/port_control.h"
#include "link/port_enumerator.h"
#include "ui/dialogs.h"
#include "ui/widgets/combo_box.h"

namespace zarvo {

class Exchange;
class ExchangeClock;

extern const char* const PORT_LIST_ERROR_TEXT;

// The computer's side of the link: the port list `COM` and the speed list `PCSPD` of the group
// "Связь", the port's opening at start-up, its reopening when either list changes, and its
// closing with the window. A port failure here stops the sending for the rest of the run.
class LinkSettings : public QObject {
    Q_OBJECT
public:
    struct Speed {
        int baud;
        int intervalMs;  // of the exchange clock: long enough for a 116-register reply
    };
    // By the index of PCSPD.
    static const std::array<Speed, 7> SPEED_TABLE;

    // Connects the change handlers of both lists. `placePanels` is the window's PlacePanels.
    LinkSettings(ComboBox& COM, ComboBox& PCSPD, PortControl& port, PortEnumerator& enumerator,
                 Exchange& exchange, ExchangeClock& clock, Dialogs& dialogs,
                 std::function<void()> placePanels, QObject* parent = nullptr);

    // Start-up: fills COM, selects and opens a port, places the panels and sets the exchange to
    // its start state. `commandLinePorts` join the list; the first of them is opened instead
    // of the last entry.
    void FormCreate(const QStringList& commandLinePorts = {});
    // Reopens the port under the newly selected name.
    void COMChange();
    // Reopens the port at the newly selected speed and sets the exchange interval to match.
    void PCSPDChange();
    void FormClose();

private:
    ComboBox& COM_;
    ComboBox& PCSPD_;
    PortControl& port_;
    PortEnumerator& enumerator_;
    Exchange& exchange_;
    ExchangeClock& clock_;
    Dialogs& dialogs_;
    std::function<void()> placePanels_;
};

}  // namespace zarvo
