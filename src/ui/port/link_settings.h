// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>

#include "ui/operator/dialogs.h"
#include "ui/widgets/combo_box.h"

namespace zarvo {

class PortSession;

extern const char* const PORT_LIST_ERROR_TEXT;

// The view of the port session in the group "Связь": the port list `COM` and the speed list
// `PCSPD` show what the session publishes, and the operator's picks in them go to the session.
// The port list is read afresh whenever it drops down. A port list that cannot be read at
// start-up is reported here.
class LinkSettings : public QObject {
    Q_OBJECT
public:
    LinkSettings(ComboBox& COM, ComboBox& PCSPD, PortSession& session, Dialogs& dialogs,
                 QObject* parent = nullptr);

    // The operator picked another entry of COM.
    void COMChange();
    // The operator picked another entry of PCSPD; ignored while the list is dropped down.
    void PCSPDChange();

private:
    // Shows `names` in COM, `current` selected when listed (nothing selected otherwise).
    void showPorts(const QStringList& names, const QString& current);
    void showSpeed(int index);

    ComboBox& COM_;
    ComboBox& PCSPD_;
    PortSession& session_;
    Dialogs& dialogs_;
};

}  // namespace zarvo
