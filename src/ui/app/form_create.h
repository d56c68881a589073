// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <functional>

#include "link/port_session.h"

namespace zarvo {

class Exchange;

// The window's creation handler: the session's start (the port list read, a port chosen and
// opened, `named` and `remembered` as PortSession::start takes them), then the panels placed
// by `placePanels`, the exchange at its start state and the offline indication. With a port
// list that cannot be read, nothing after the session's start runs.
void FormCreate(PortSession& session, Exchange& exchange, const std::function<void()>& placePanels,
                const QStringList& named = {}, const RememberedLink& remembered = {});

}  // namespace zarvo
