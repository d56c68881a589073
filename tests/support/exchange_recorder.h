#pragma once

#include <QObject>
#include <QStringList>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "image/lamp_color.h"
#include "link/exchange.h"
#include "link/operator_input.h"
#include "ui/exchange_messages.h"

namespace zarvo::test {

// Stands in for the window on both sides of the exchange. As its input it models controls
// that show exactly the image shown last: collection takes the registers that controls carry
// (the writable ones up to the masks, but not the version, the unused registers 87..93 and
// the command registers) from that image, then the operator's `edits` (byte -> value), which
// the next display discards. As its observer it records everything the exchange publishes,
// events also worded as the window words them.
class ExchangeRecorder : public QObject, public OperatorInput {
public:
    static bool carriedByControls(int reg) {
        return reg < MAP_116.REG_CNT && isWritable(reg) && (reg < FIRMWARE_REG || reg > 95);
    }

    // Records what `exchange` publishes from now on.
    void record(Exchange& exchange) {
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
    }

    void CollectImage(Image& image) override {
        ++collects;
        if (collectFrom) {
            collectFrom(image);
            return;
        }
        for (int reg = 0; reg < MAP_116.REG_CNT; ++reg) {
            if (!carriedByControls(reg)) continue;
            image[highByteOf(reg)] = controls[highByteOf(reg)];
            image[lowByteOf(reg)] = controls[lowByteOf(reg)];
        }
        for (const auto& [byte, value] : edits) image[byte] = value;
    }
    QString slaveAddressText() const override { return address; }

    // Every control shows `image`; the operator's edits are gone.
    void display(const Image& image) {
        shown.push_back(image);
        controls = image;
        edits.clear();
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
    std::map<int, std::uint8_t> edits;
    std::function<void(Image&)> collectFrom;  // real controls instead of the model
    QString address = QStringLiteral("1");
    // The window's repaint: a used module's lamps stay gray from an offline reset until a
    // display, and an accepted read then paints every control from SET_IMG.
    bool repaintsGrayLamps = false;
    bool lampsGray = true;

    // What was published.
    std::vector<Image> shown;
    std::vector<int> barHistory;
    std::vector<ExchangeEvent> events;
    std::vector<std::pair<MessageKind, QString>> messages;
    std::vector<QString> informativeTexts;  // one per message
    std::function<void()> onMessage;
    int collects = 0, fits = 0, clears = 0, bar = 0;
    LampColor online = LampColor::Yellow;
};

}  // namespace zarvo::test
