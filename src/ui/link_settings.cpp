#include "ui/link_settings.h"

#include <QFileInfo>
#include <QSignalBlocker>

#include "image/list_items.h"
#include "link/exchange.h"
#include "link/exchange_clock.h"
#include "link/port_choice.h"

namespace zarvo {

const char* const PORT_LIST_ERROR_TEXT = "Ошибка обращения к системному реестру.";


LinkSettings::LinkSettings(ComboBox& COM, ComboBox& PCSPD, PortControl& port,
                           PortEnumerator& enumerator, Exchange& exchange, ExchangeClock& clock,
                           Dialogs& dialogs, std::function<void()> placePanels, QObject* parent)
    : QObject(parent),
      COM_(COM),
      PCSPD_(PCSPD),
      port_(port),
      enumerator_(enumerator),
      exchange_(exchange),
      clock_(clock),
      dialogs_(dialogs),
      placePanels_(std::move(placePanels)) {
    connect(&COM_, &QComboBox::currentIndexChanged, this, &LinkSettings::COMChange);
    connect(&PCSPD_, &QComboBox::currentIndexChanged, this, &LinkSettings::PCSPDChange);
    connect(&COM_, &ComboBox::popupAboutToShow, this, &LinkSettings::refreshPortList);
}

void LinkSettings::FormCreate(const QStringList& commandLinePorts,
                              const RememberedLink& remembered) {
    named_ = commandLinePorts;
    const int speed = remembered.speedIndex;
    if (speed >= 0 && speed < LINE_SPEED_COUNT && speed != PCSPD_.currentIndex()) {
        const QSignalBlocker blocker(PCSPD_);
        PCSPD_.setCurrentIndex(speed);
        port_.setBaudRate(LINE_SPEEDS[speed].baud);
        clock_.setInterval(LINE_SPEEDS[speed].intervalMs);
    }
    const std::optional<std::vector<PortEntry>> present = enumerator_.serialPorts();
    if (!present) {
        // The port stays closed; the first send tick then reports it and stops the exchange.
        dialogs_.fileError(PORT_LIST_ERROR_TEXT, QString());
        return;
    }
    // A remembered path that the system does not list (a pty, a by-id link) is taken as if
    // it had been named; one that is gone leaves the choice to startPortOf.
    const QString& last = remembered.port;
    if (named_.isEmpty() && !last.isEmpty() && !portListOf(*present, {}).contains(last) &&
        QFileInfo::exists(last))
        named_ << last;
    port_.setPortName(startPortOf(*present, named_, last));
    showPorts(*present);
    if (!port_.open()) exchange_.openFailed();
    placePanels_();
    exchange_.resetState();
    exchange_.clearIndication();
}

void LinkSettings::refreshPortList() {
    const std::optional<std::vector<PortEntry>> present = enumerator_.serialPorts();
    if (present) showPorts(*present);
}

void LinkSettings::showPorts(const std::vector<PortEntry>& present) {
    // Filling the list is not the operator's choice: no COMChange.
    const QSignalBlocker blocker(COM_);
    COM_.clear();
    COM_.addItems(portListOf(present, named_));
    COM_.setCurrentIndex(COM_.findText(port_.portName()));
}

void LinkSettings::COMChange() {
    port_.close();
    port_.setPortName(COM_.currentText());
    if (!port_.open()) {
        exchange_.portFailed();
    } else {
        lineChanged();
    }
}

void LinkSettings::lineChanged() {
    // Another port or speed may reach another controller: the exchange starts as after start-up,
    // so what was pending for the old line is written only to a controller reporting the same
    // image. After a failure this also starts the sending again.
    exchange_.restart();
}

void LinkSettings::PCSPDChange() {
    if (PCSPD_.isDroppedDown()) return;
    port_.close();
    const int index = PCSPD_.currentIndex();
    if (index >= 0 && index < LINE_SPEED_COUNT) {
        if (!port_.setBaudRate(LINE_SPEEDS[index].baud)) return;
        clock_.setInterval(LINE_SPEEDS[index].intervalMs);
    }
    // A port left closed is reported by the next send tick.
    if (port_.open()) lineChanged();
}

void LinkSettings::FormClose() {
    port_.close();
}

}  // namespace zarvo
