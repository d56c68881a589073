#include "ui/link_settings.h"

#include <QSignalBlocker>
#include <algorithm>

#include "link/exchange.h"
#include "link/exchange_clock.h"

namespace zarvo {

const char* const PORT_LIST_ERROR_TEXT = "Ошибка обращения к системному реестру.";

// At 1200 baud a 116-register reply (237 bytes of 10 bits) takes about 2 s on the line.
const std::array<LinkSettings::Speed, 7> LinkSettings::SPEED_TABLE = {{
    {1200, 4000},
    {2400, 2000},
    {4800, 1000},
    {9600, 500},
    {19200, 500},
    {38400, 500},
    {57600, 500},
}};

namespace {

bool lessIgnoringCase(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

}  // namespace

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
}

void LinkSettings::FormCreate(const QStringList& commandLinePorts) {
    const std::optional<QStringList> present = enumerator_.serialPorts();
    if (!present) {
        // The port stays closed; the first send tick then reports it and stops the exchange.
        dialogs_.fileError(PORT_LIST_ERROR_TEXT, QString());
        return;
    }
    QStringList names = *present;
    for (const QString& name : commandLinePorts)
        if (!names.contains(name)) names << name;
    // As texts, so COM10 comes before COM2.
    std::stable_sort(names.begin(), names.end(), lessIgnoringCase);
    {
        // Filling the list is not the operator's choice: no COMChange.
        const QSignalBlocker blocker(COM_);
        COM_.clear();
        COM_.addItems(names);
        COM_.setCurrentIndex(commandLinePorts.isEmpty() ? COM_.count() - 1
                                                        : COM_.findText(commandLinePorts.first()));
    }
    port_.setPortName(COM_.currentText());
    if (!port_.open()) exchange_.openFailed();
    placePanels_();
    exchange_.resetState();
    exchange_.clearIndication();
}

void LinkSettings::COMChange() {
    port_.close();
    port_.setPortName(COM_.currentText());
    if (!port_.open()) exchange_.portFailed();
}

void LinkSettings::PCSPDChange() {
    if (PCSPD_.isDroppedDown()) return;
    port_.close();
    const int index = PCSPD_.currentIndex();
    if (index >= 0 && index < static_cast<int>(SPEED_TABLE.size())) {
        if (!port_.setBaudRate(SPEED_TABLE[index].baud)) return;
        clock_.setInterval(SPEED_TABLE[index].intervalMs);
    }
    // A port left closed is reported by the next send tick.
    port_.open();
}

void LinkSettings::FormClose() {
    port_.close();
}

}  // namespace zarvo
