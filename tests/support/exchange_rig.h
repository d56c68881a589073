// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "image/list_items.h"
#include "link/exchange.h"
#include "link/frames.h"
#include "support/exchange_recorder.h"
#include "support/fake_port.h"
#include "support/simulated_controller.h"

namespace zarvo::test {

// One clock period on a fake line: the exchange evaluates the request in flight and sends the
// next one, and the controller's answer to it, if any, arrives before the next period.
inline void runPeriod(Exchange& exchange, FakePort& port, SimulatedController& controller) {
    const std::size_t sent = port.written.size();
    exchange.tick();
    if (port.written.size() == sent) return;
    const std::vector<std::uint8_t> reply = controller.answer(port.lastWrite());
    if (reply.empty()) return;
    port.feed(reply);
    exchange.COMPORTRxChar(static_cast<int>(reply.size()));
}

// The exchange on a fake line to a simulated controller; one step is one clock period at
// 9600 baud, and as much time passes for the controller.
struct ExchangeRig {
    ExchangeRig() { view.record(exchange); }

    FakePort port;
    ExchangeRecorder view;
    Exchange exchange{port, view};
    const CycleState& state = exchange.state();
    SimulatedController controller;

    // Evaluates the request in flight, sends the next one and lets the controller answer it.
    void step() {
        controller.passTime(LINE_SPEEDS[static_cast<std::size_t>(speedIndexOf(9600))].intervalMs);
        runPeriod(exchange, port, controller);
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
