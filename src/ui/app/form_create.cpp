// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/form_create.h"

#include "link/exchange.h"

namespace zarvo {

// Starts the session first, since its failure ends everything; the exchange is reset only after
// the panels stand, and its indication cleared last.
void FormCreate(PortSession& session, Exchange& exchange, const std::function<void()>& placePanels,
                const QStringList& named, const RememberedLink& remembered) {
    if (!session.start(named, remembered)) return;
    placePanels();
    exchange.resetState();
    exchange.clearIndication();
}

}  // namespace zarvo
