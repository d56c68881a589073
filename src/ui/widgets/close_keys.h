// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QPushButton;
class QWidget;

namespace zarvo {

// A window of its own beside the main window (the traffic monitor, the journal) closes as
// every desktop tool window does: by its "Закрыть" button, and with Esc and with Ctrl+W while
// it has the focus. Makes the button, named `objectName`, and the keys.
QPushButton* addCloseButtonAndKeys(QWidget& window, const char* objectName);

}  // namespace zarvo
