// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace zarvo {

// A window of its own beside the main window (the traffic monitor, the journal) closes as
// every desktop tool window does: with Esc and with Ctrl+W while it has the focus.
void addCloseKeys(QWidget& window);

}  // namespace zarvo
