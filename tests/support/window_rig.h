#pragma once

#include "support/exchange_rig.h"
#include "support/fake_dialogs.h"
#include "ui/field_bindings.h"
#include "ui/main_window.h"
#include "ui/window_view.h"

namespace zarvo::test {

// The exchange rig behind the real window, as the application wires them: the field bindings
// collect the operator's settings and show what the exchange publishes, and the window view
// follows the exchange. The recorder still records everything published.
struct BoundWindowRig {
    BoundWindowRig() {
        rig.view.collectFrom = [this](Image& image) { fields.CollectImage(image); };
    }

    MainWindow window;
    FieldBindings fields{window};
    ExchangeRig rig;
    FakeDialogs dialogs;
    WindowView view{window, [this](const Image& image) { fields.ShowImage(image); }, dialogs,
                    rig.exchange};
};

}  // namespace zarvo::test
