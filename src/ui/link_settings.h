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

// What the last run left of the link: the port in use and the entry of the speed list.
struct RememberedLink {
    QString port;        // empty for none
    int speedIndex = -1;  // outside the list for none
};

// The computer's side of the link: the port list `COM` and the speed list `PCSPD` of the group
// "Связь", the port's opening at start-up, its reopening when either list changes, and its
// closing with the window. A port failure here stops the sending. A port or speed picked that
// opens restarts the exchange as after start-up. The port list is read afresh whenever it
// drops down.
class LinkSettings : public QObject {
    Q_OBJECT
public:
    // Connects the change handlers of both lists. `placePanels` is the window's PlacePanels.
    LinkSettings(ComboBox& COM, ComboBox& PCSPD, PortControl& port, PortEnumerator& enumerator,
                 Exchange& exchange, ExchangeClock& clock, Dialogs& dialogs,
                 std::function<void()> placePanels, QObject* parent = nullptr);

    // Start-up: fills COM, selects and opens a port, places the panels and sets the exchange to
    // its start state. `commandLinePorts` join the list; the first of them is opened instead
    // of the one startPortOf() chooses from the system's list. Without them, the remembered
    // port is opened when the list shows it or its path exists (it then joins the list as a
    // named one); the remembered speed is set as the start entry is, without PCSPDChange.
    void FormCreate(const QStringList& commandLinePorts = {},
                    const RememberedLink& remembered = {});
    // Reopens the port under the newly selected name; once it opens, the exchange restarts.
    void COMChange();
    // Reopens the port at the newly selected speed and sets the exchange interval to match;
    // once it opens, the exchange restarts.
    void PCSPDChange();
    void FormClose();

    // Reads the system's list again and shows it with the command line's names in COM, the
    // port in use selected when it is still listed (nothing selected otherwise). A list that
    // cannot be read leaves COM as it is. Changes nothing of the port.
    void refreshPortList();
    // Shows `present` so in COM, without reading the system's list.
    void showPorts(const std::vector<PortEntry>& present);
    // The names given on the command line.
    const QStringList& namedPorts() const { return named_; }

private:
    void lineChanged();

    ComboBox& COM_;
    ComboBox& PCSPD_;
    PortControl& port_;
    PortEnumerator& enumerator_;
    Exchange& exchange_;
    ExchangeClock& clock_;
    Dialogs& dialogs_;
    std::function<void()> placePanels_;
    QStringList named_;
};

}  // namespace zarvo
