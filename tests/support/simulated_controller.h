// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "image/register_image.h"
#include "sim/controller_model.h"
#include "support/frame_bytes.h"

namespace zarvo::test {

// The settings of a controller that only stores what is written: a command stays in its
// register as written until the test clears it, and no output switches.
inline sim::ModelSettings passiveController() {
    sim::ModelSettings settings;
    settings.carriesOutCommands = false;
    return settings;
}

// The controller at the far end of a FakePort: the simulator's model, answering function 3 from
// its registers and function 6 through its write (an echo, or an exception reply for a register
// it refuses), as zarvo-sim does on a line. It holds zeros until the test sets its registers;
// time passes only when the test says so.
class SimulatedController {
public:
    // An exception code of a reply, as the simulator sends them.
    static constexpr std::uint8_t ILLEGAL_DATA_ADDRESS = 0x02;
    static constexpr std::uint8_t DEVICE_FAILURE = 0x04;

    explicit SimulatedController(const sim::ModelSettings& settings = {}) : model(settings) {
        model.load(Image{});
    }

    sim::ControllerModel model;
    bool connected = true;              // false: no request is answered
    int readLimit = IMAGE_SIZE / 2;     // a read of more registers gets an exception reply
    std::vector<int> writtenRegisters;  // every write the model took, in order
    std::vector<int> refusedRequests;   // every write it refused, in order
    std::int64_t nowMs = 0;

    Image& registers() { return model.image(); }
    const Image& registers() const { return model.image(); }
    void passTime(int ms) {
        nowMs += ms;
        model.advance(nowMs);
    }

    std::vector<std::uint8_t> answer(const std::vector<std::uint8_t>& request) {
        if (!connected || request.size() != 8) return {};
        const int reg = request[2] << 8 | request[3];
        if (request[1] == 6) {
            const auto value = static_cast<std::uint16_t>(request[4] << 8 | request[5]);
            switch (model.write(reg, value, nowMs)) {
                case sim::ControllerModel::WriteResult::Done:
                    writtenRegisters.push_back(reg);
                    return request;
                case sim::ControllerModel::WriteResult::DeviceFailure:
                    refusedRequests.push_back(reg);
                    return exception(request, DEVICE_FAILURE);
                case sim::ControllerModel::WriteResult::IllegalAddress:
                    refusedRequests.push_back(reg);
                    return exception(request, ILLEGAL_DATA_ADDRESS);
            }
        }
        const int count = request[4] << 8 | request[5];
        if (2 * (reg + count) > IMAGE_SIZE || count > readLimit)
            return exception(request, ILLEGAL_DATA_ADDRESS);
        model.advance(nowMs);
        std::vector<std::uint8_t> reply{request[0], 3, static_cast<std::uint8_t>(2 * count)};
        for (int r = reg; r < reg + count; ++r) {
            const std::uint16_t held = model.read(r);
            reply.push_back(static_cast<std::uint8_t>(held >> 8));
            reply.push_back(static_cast<std::uint8_t>(held & 0xFF));
        }
        return withCrc(reply);
    }

private:
    static std::vector<std::uint8_t> exception(const std::vector<std::uint8_t>& request,
                                               std::uint8_t code) {
        return withCrc({request[0], static_cast<std::uint8_t>(0x80 | request[1]), code});
    }
};

}  // namespace zarvo::test
