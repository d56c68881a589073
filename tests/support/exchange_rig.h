#pragma once

#include <QString>
#include <set>
#include <utility>
#include <vector>

#include "image/register_image.h"
#include "link/exchange.h"
#include "link/frames.h"
#include "support/exchange_access.h"
#include "support/exchange_recorder.h"
#include "support/fake_port.h"
#include "support/frame_bytes.h"

namespace zarvo::test {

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
struct ExchangeRig {
    ExchangeRig() { view.record(exchange); }

    FakePort port;
    ExchangeRecorder view;
    Exchange exchange{port, view};
    ExchangeState state = stateOf(exchange);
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

}  // namespace zarvo::test
