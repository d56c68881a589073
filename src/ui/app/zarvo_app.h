// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <memory>

#include "link/exchange.h"
#include "link/exchange_clock.h"
#include "link/port_enumerator.h"
#include "link/port_session.h"
#include "link/serial_port.h"
#include "ui/app/change_undo.h"
#include "ui/app/journal_wiring.h"
#include "ui/app/operator_buttons.h"
#include "ui/app/test_wiring.h"
#include "ui/app/user_guide.h"
#include "ui/app/window_view.h"
#include "ui/bindings/field_bindings.h"
#include "ui/monitor/diagnostics.h"
#include "ui/port/link_settings.h"
#include "ui/port/remembered_settings.h"
#include "ui/widgets/screen_fit.h"
#include "ui/window/main_window.h"

namespace zarvo {

class Dialogs;
class UserSettings;

// The whole program but the event loop: the window with its controls, the field bindings,
// the serial port, the exchange and its clock, the operator's buttons, the port session that
// owns the port and the link settings that show it, wired together. start() sets it going.
class ZarvoApp {
public:
    // `ports` are the names given with --port; `enumerator` lists the computer's ports (the
    // system's list when null); `settings` keep the operator's choices between runs (none
    // are kept when null).
    ZarvoApp(Dialogs& dialogs, const QStringList& ports,
             std::unique_ptr<PortEnumerator> enumerator = nullptr,
             UserSettings* settings = nullptr);
    ~ZarvoApp();

    // The send clock, then FormCreate: the port list, the port opened, the panels placed, the
    // exchange at its start state and the offline indication. Call once; the port's error box
    // goes to `dialogs`, so give them their parent window first.
    void start();
    ZarvoApp(const ZarvoApp&) = delete;
    ZarvoApp& operator=(const ZarvoApp&) = delete;

    MainWindow& window() { return window_; }
    Exchange& exchange() { return exchange_; }
    ExchangeClock& clock() { return clock_; }
    SerialPort& port() { return port_; }
    Diagnostics& diagnostics() { return diagnostics_; }
    JournalWiring& journal() { return journal_; }
    TestWiring& test() { return test_; }
    ChangeUndo& undo() { return undo_; }

private:
    // Declaration order is construction order: the window and its bindings first, the port
    // and the exchange next, the handlers that use them last.
    ScreenFit screenFit_;  // every window fitted to its screen as it is shown
    MainWindow window_;
    FieldBindings fields_;
    std::unique_ptr<PortEnumerator> enumerator_;
    SerialPort port_;
    WindowInput input_;
    Exchange exchange_;
    WindowView view_;
    ExchangeClock clock_;
    OperatorButtons buttons_;
    PortSession session_;
    LinkSettings link_;
    QStringList ports_;
    Diagnostics diagnostics_;
    JournalWiring journal_;  // after the diagnostics: its button joins their status bar
    TestWiring test_;        // its button after the journal's
    ChangeUndo undo_;        // after the journal, which records what it takes back
    UserGuide guide_;        // F1; after the status bar, where it says what failed
    std::unique_ptr<RememberedSettings> remembered_;  // last: it watches all of the above
};

// How long the status bar says that a configuration was saved.
constexpr int SAVED_MESSAGE_MS = 5000;

}  // namespace zarvo
