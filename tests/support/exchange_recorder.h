// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

#include "image/lamp_color.h"
#include "link/exchange.h"
#include "link/operator_input.h"
#include "ui/operator/exchange_messages.h"

namespace zarvo::test {

// Stands in for the window on both sides of the exchange. As its input it models controls
// that show exactly the image shown last, and hands the operator's edits to the exchange as
// the window's controls do (edit(), editRegister()). As its observer it records everything
// the exchange publishes, events also worded as the window words them.
class ExchangeRecorder : public QObject, public OperatorInput {
public:
    // Records what `exchange` publishes from now on, and gives it the operator's edits.
    void record(Exchange& exchange) {
        exchange_ = &exchange;
        connect(&exchange, &Exchange::settingsChanged, this, &ExchangeRecorder::display);
        connect(&exchange, &Exchange::readAccepted, this,
                [this](const Image&, const Image& setting) {
                    online = LampColor::Green;
                    if (repaintsGrayLamps && lampsGray) display(setting);
                });
        connect(&exchange, &Exchange::modulesFound, this, [this](int) { ++fits; });
        connect(&exchange, &Exchange::indicationCleared, this, [this] {
            ++clears;
            online = LampColor::Yellow;
            lampsGray = true;
        });
        connect(&exchange, &Exchange::loadBarMoved, this, [this](int position) {
            bar = position;
            barHistory.push_back(position);
        });
        connect(&exchange, &Exchange::eventOccurred, this, [this](const ExchangeEvent& event) {
            events.push_back(event);
            const OperatorMessage message = messageFor(event);
            messages.emplace_back(message.kind, message.text);
            informativeTexts.push_back(message.informative);
            if (onMessage) onMessage();
        });
        connect(&exchange, &Exchange::exchanged, this,
                [this](const ExchangeRecord& record) { records.push_back(record); });
    }

    QString slaveAddressText() const override { return address; }

    // The operator sets image byte `byte` to `value` in its control, which commits it.
    void edit(int byte, std::uint8_t value) {
        controls[static_cast<std::size_t>(byte)] = value;
        const int shift = byte == highByteOf(registerOfByte(byte)) ? 8 : 0;
        exchange_->storeSetting(registerOfByte(byte), static_cast<std::uint16_t>(0xFF << shift),
                                static_cast<std::uint16_t>(value << shift));
    }
    // The operator enters `value` for the whole register `reg`.
    void editRegister(int reg, std::uint16_t value) {
        setRegisterValue(controls, reg, value);
        exchange_->storeSetting(reg, 0xFFFF, value);
    }

    // Every control shows `image`.
    void display(const Image& image) {
        shown.push_back(image);
        controls = image;
        lampsGray = false;
    }
    int shows() const { return static_cast<int>(shown.size()); }
    QStringList messageTexts() const {
        QStringList texts;
        for (const auto& message : messages) texts << message.second;
        return texts;
    }

    // The input side.
    Image controls{};  // what the controls show: all 0 at start-up
    QString address = QStringLiteral("1");
    // The window's repaint: a used module's lamps stay gray from an offline reset until a
    // display, and an accepted read then paints every control from SET_IMG.
    bool repaintsGrayLamps = false;
    bool lampsGray = true;

    // What was published.
    std::vector<Image> shown;
    std::vector<int> barHistory;
    std::vector<ExchangeEvent> events;
    std::vector<ExchangeRecord> records;
    std::vector<std::pair<MessageKind, QString>> messages;
    std::vector<QString> informativeTexts;  // one per message
    std::function<void()> onMessage;
    int fits = 0, clears = 0, bar = 0;
    LampColor online = LampColor::Yellow;

private:
    Exchange* exchange_ = nullptr;
};

}  // namespace zarvo::test
