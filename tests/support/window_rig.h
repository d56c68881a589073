// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/exchange_rig.h"
#include "support/fake_dialogs.h"
#include "ui/app/window_view.h"
#include "ui/bindings/field_bindings.h"
#include "ui/window/main_window.h"

namespace zarvo::test {

// The exchange rig behind the real window, as the application wires them: the field bindings
// hand the operator's changes to the exchange and show what it publishes, and the window view
// follows the exchange. The recorder still records everything published.
struct BoundWindowRig {
    MainWindow window;
    FieldBindings fields{window};
    ExchangeRig rig;
    FakeDialogs dialogs;
    WindowView view{window, fields, dialogs, rig.exchange};
};

}  // namespace zarvo::test
