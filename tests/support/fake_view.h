#pragma once

#include <QString>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "link/exchange_view.h"

namespace zarvo::test {

// Stands in for the window: the controls are modelled as operator edits (byte -> value) that
// CollectImage applies and ShowImage discards, the way a redisplay overwrites the controls.
class FakeView : public ExchangeView {
public:
    void CollectImage(Image& image) override {
        ++collects;
        for (const auto& [byte, value] : edits) image[byte] = value;
    }
    void ShowImage(const Image& image) override {
        ++shows;
        shown = image;
        edits.clear();
    }
    void FitModulePanels() override { ++fits; }
    bool GrayIdleModules(const Image&) override { return grayResult; }
    void ClearIndication() override { ++clears; }
    void setOnlineLamp(LampColor color) override { online = color; }
    int loadBarPosition() const override { return bar; }
    void setLoadBarPosition(int position) override { bar = position; }
    QString slaveAddressText() const override { return address; }
    void showMessage(MessageKind kind, const QString& text, const QString& informative) override {
        messages.emplace_back(kind, text);
        informativeTexts.push_back(informative);
        if (onMessage) onMessage();
    }

    std::map<int, std::uint8_t> edits;
    Image shown{};
    int collects = 0, shows = 0, fits = 0, clears = 0, bar = 0;
    bool grayResult = false;
    LampColor online = LampColor::Yellow;
    QString address = QStringLiteral("1");
    std::vector<std::pair<MessageKind, QString>> messages;
    std::vector<QString> informativeTexts;  // one per message
    std::function<void()> onMessage;
};

}  // namespace zarvo::test
