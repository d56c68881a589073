#pragma once

#include <QString>
#include <set>
#include <utility>
#include <vector>

#include "image/register_image.h"
#include "link/exchange.h"
#include "link/exchange_view.h"
#include "link/frames.h"
#include "support/fake_port.h"
#include "support/frame_bytes.h"

namespace zarvo::test {

// A window without controls, whose controls show exactly the image shown last: collection
// takes the registers that controls carry (the writable ones up to the masks, but not the
// version, the unused registers 87..93 and the command registers) from that image. Every
// call the exchange makes is recorded.
class RecordingView : public ExchangeView {
public:
    static bool carriedByControls(int reg) {
        return reg < MAP_116.REG_CNT && isWritable(reg) && (reg < FIRMWARE_REG || reg > 95);
    }
    void CollectImage(Image& image) override {
        for (int reg = 0; reg < MAP_116.REG_CNT; ++reg) {
            if (!carriedByControls(reg)) continue;
            image[highByteOf(reg)] = controls[highByteOf(reg)];
            image[lowByteOf(reg)] = controls[lowByteOf(reg)];
        }
    }
    void ShowImage(const Image& image) override {
        shown.push_back(image);
        controls = image;
    }
    void FitModulePanels() override { ++fits; }
    bool GrayIdleModules(const Image&) override { return false; }
    void ClearIndication() override { ++clears; }
    void setOnlineLamp(LampColor color) override { online = color; }
    int loadBarPosition() const override { return bar; }
    void setLoadBarPosition(int position) override {
        bar = position;
        barHistory.push_back(position);
    }
    QString slaveAddressText() const override { return QStringLiteral("1"); }
    void showMessage(MessageKind kind, const QString& text, const QString& informative) override {
        messages.emplace_back(kind, text);
        informativeTexts.push_back(informative);
    }

    Image controls{};  // what the controls show: all 0 at start-up
    std::vector<Image> shown;
    std::vector<int> barHistory;
    std::vector<std::pair<MessageKind, QString>> messages;
    std::vector<QString> informativeTexts;  // one per message
    int clears = 0;
    int fits = 0;
    int bar = 0;
    LampColor online = LampColor::Yellow;
};

// The controller at the far end of a FakePort: answers function 3 from its registers and
// function 6 by storing the register (the service command register excepted) and echoing the
// request, or with an exception reply for a register it refuses.
class SimulatedController {
public:
    Image regs{};
    bool connected = true;
    std::set<int> refusing;
    std::vector<int> writtenRegisters;
    std::vector<int> refusedRequests;

    std::vector<std::uint8_t> answer(const std::vector<std::uint8_t>& request) {
        if (!connected || request.size() != 8) return {};
        if (request[1] == 6) {
            const int reg = request[2] << 8 | request[3];
            if (refusing.count(reg) != 0) {
                refusedRequests.push_back(reg);
                return withCrc({request[0], 0x86, 0x02});  // illegal data address
            }
            regs[highByteOf(reg)] = request[4];
            regs[lowByteOf(reg)] = request[5];
            writtenRegisters.push_back(reg);
            // A service command is carried out at once; the register then reads 0 again.
            if (reg == SERVICE_CMD_REG) setRegisterValue(regs, reg, 0);
            return request;
        }
        const int count = request[4] << 8 | request[5];
        std::vector<std::uint8_t> reply{request[0], 3, static_cast<std::uint8_t>(2 * count)};
        reply.insert(reply.end(), regs.begin(), regs.begin() + 2 * count);
        return withCrc(reply);
    }
};

// The exchange on a fake line to a simulated controller; one step is one clock period.
template <class View>
struct RigOf {
    FakePort port;
    View view;
    Exchange exchange{port, view};
    SimulatedController controller;

    // Evaluates the request in flight, sends the next one and lets the controller answer it.
    void step() {
        const std::size_t sent = port.written.size();
        exchange.tick();
        if (port.written.size() == sent) return;
        const std::vector<std::uint8_t> reply = controller.answer(port.lastWrite());
        if (reply.empty()) return;
        port.feed(reply);
        exchange.COMPORTRxChar(static_cast<int>(reply.size()));
    }
    void steps(int count) {
        for (int i = 0; i < count; ++i) step();
    }
    // Steps until the exchange has shown a message, at most `limit` periods.
    bool stepUntilMessage(int limit) {
        const std::size_t before = view.messages.size();
        for (int i = 0; i < limit && view.messages.size() == before; ++i) step();
        return view.messages.size() > before;
    }
};
using ExchangeRig = RigOf<RecordingView>;

}  // namespace zarvo::test
