// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/port/link_settings.h"

#include <QSignalBlocker>

#include "link/port_session.h"

namespace zarvo {

const char* const PORT_LIST_ERROR_TEXT = "Ошибка обращения к системному реестру.";

// Signals run both ways between the lists and the session. currentIndexChanged also fires when
// code sets the index, so the slots that show the session's values must block it, or a shown value
// would return as a pick.
LinkSettings::LinkSettings(ComboBox& COM, ComboBox& PCSPD, PortSession& session, Dialogs& dialogs,
                           QObject* parent)
    : QObject(parent), COM_(COM), PCSPD_(PCSPD), session_(session), dialogs_(dialogs) {
    connect(&COM_, &QComboBox::currentIndexChanged, this, &LinkSettings::COMChange);
    connect(&PCSPD_, &QComboBox::currentIndexChanged, this, &LinkSettings::PCSPDChange);
    connect(&COM_, &ComboBox::popupAboutToShow, &session_, &PortSession::refreshList);
    connect(&session_, &PortSession::listChanged, this, &LinkSettings::showPorts);
    connect(&session_, &PortSession::speedChosen, this, &LinkSettings::showSpeed);
    connect(&session_, &PortSession::listUnreadable, this,
            [this] { dialogs_.fileError(PORT_LIST_ERROR_TEXT, QString()); });
}

// Hands over the name, not the position, as positions change when the list is refilled. With
// nothing selected the text is empty.
void LinkSettings::COMChange() {
    session_.choosePort(COM_.currentText());
}

void LinkSettings::PCSPDChange() {
    if (PCSPD_.isDroppedDown()) return;
    session_.chooseSpeed(PCSPD_.currentIndex());
}

void LinkSettings::showPorts(const QStringList& names, const QString& current) {
    // Filling the list is not the operator's choice: no COMChange.
    const QSignalBlocker blocker(COM_);
    COM_.clear();
    COM_.addItems(names);
    // Needed even when the port is not listed: adding items to an empty combo box selects the
    // first one, and findText's -1 clears that selection.
    COM_.setCurrentIndex(COM_.findText(current));
}

void LinkSettings::showSpeed(int index) {
    // Shown, not picked: no PCSPDChange.
    const QSignalBlocker blocker(PCSPD_);
    PCSPD_.setCurrentIndex(index);
}

}  // namespace zarvo
