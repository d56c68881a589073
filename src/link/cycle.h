// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <variant>
#include <vector>

#include "image/commands.h"
#include "image/register_image.h"
#include "image/register_map.h"
#include "link/exchange_event.h"
#include "link/exchange_record.h"
#include "link/frames.h"

namespace zarvo {

namespace cycle {
// Writes answered by an exception reply in a row before the register is given up.
constexpr int MAX_REJECTS = 3;
// The upload bar's range is 0 .. LOAD_BAR_MAX.
constexpr int LOAD_BAR_MAX = 70;
// Failed exchanges a module search waits for its accepted read.
constexpr int FIND_REPLIES = 5;
// LINK_CNT after an accepted read: the failed exchanges the link survives.
constexpr int LINK_HOLD = 10;
}  // namespace cycle

// The whole state of the poll-and-write cycle as a plain value, with the values of a fresh
// start. The exchange owns one and changes it only through the functions of `cycle` below;
// tests build one directly.
struct CycleState {
    // Buffers, all 256 bytes, 0 at start.
    Image RX_BUF{};   // bytes of the reply in arrival order
    Image RX_IMG{};   // register data of the last accepted read reply
    Image DEV_IMG{};  // what the controller is known to hold
    Image SET_IMG{};  // what the controller should hold

    int RX_LEN = 0;        // bytes in RX_BUF since the last send
    bool WR_PEND = false;  // a write of WR_REG is due at the next send
    int WR_REG = 0;        // register to write; also the last difference the scan met
    int LINK_CNT = 0;      // LINK_HOLD after an accepted read, -1 per failed exchange; 0 = down
    int FIND_CNT = cycle::FIND_REPLIES;  // > 0: fit the module panels at the next accepted read
    int REG_CNT = MAP_96.REG_CNT;
    int IMG_LEN = MAP_96.IMG_LEN;
    bool LOADING = false;  // an upload of a loaded configuration is running
    bool SEND_TIM = true;  // sending goes on; once off, only a restart turns it on
    bool TIMEOUT = false;  // an evaluation is due one interval after the last send

    Request sent{};  // the request of the last send, for the evaluation's verdict
    // The operator's changes waiting for the next read evaluation: the values and, per byte,
    // the bits they set.
    Image settings{};
    Image settingBits{};
    // Per press slot (the run and the service command): pressed, not yet sent.
    std::array<bool, PRESS_SLOTS.size()> presses{};
    int rejects = 0;           // exception replies to the pending write, in a row
    std::vector<int> refused;  // registers given up during the running upload, in order
    int loadBar = 0;           // the upload bar's position, as last published
    int uploaded = 0;          // registers the running upload has written
    int slaveAddress = -1;     // the address of the last send; -1 before the first

    // The press of `slot`; a register reaches its slot through pressSlotOf, which has none for
    // a register that carries no command.
    bool& pressed(PressSlot slot) { return presses[static_cast<std::size_t>(slot)]; }
    bool pressed(PressSlot slot) const { return presses[static_cast<std::size_t>(slot)]; }
    // A send or an evaluation is still to come.
    bool isRunning() const { return SEND_TIM || TIMEOUT; }
};

// The cycle's steps, each a plain function of a state and its inputs: no port, no clock, no
// window. What a step did that others must hear of comes back as effects, in the order it did
// them; the exchange publishes them in that order.
namespace cycle {

// SET_IMG changed other than through the controls: every control is to show `image`.
struct SettingsChanged {
    Image image;
};
// A read reply was taken in (the last step of its evaluation).
struct ReadAccepted {
    Image device;
    Image setting;
};
// A module search ended at an accepted read.
struct ModulesFound {
    int moduleCount;
};
// The offline reset is due.
struct IndicationCleared {};
// The upload bar moved.
struct LoadBarMoved {
    int position;
};
// An ExchangeRecord (its time left 0) ends every evaluation; an ExchangeEvent is for the
// operator and is told once the exchange's handler is done.
using Effect = std::variant<SettingsChanged, ReadAccepted, ModulesFound, IndicationCleared,
                            LoadBarMoved, ExchangeRecord, ExchangeEvent>;
using Effects = std::vector<Effect>;

struct Step {
    CycleState state;
    Effects effects;
};
struct Send {
    CycleState state;
    Request request;
    Effects effects;  // a restart when the slave address changed
};

// --- The cycle ---
// What is sent now: a write of WR_REG while a write is pending, otherwise a read of the map;
// the state after the send (RX_LEN 0, TIMEOUT on, the press the write carries taken back, the
// service command cleared once sent). A send to another slave address than the last restarts
// the exchange first, giving up everything pending.
Send send(CycleState state, std::uint8_t address);
// The send's request could not be handed to the port: no evaluation and no more sending.
Step sendFailed(CycleState state);
// `count` reply bytes arrived; RX_BUF keeps the first 256.
CycleState receive(CycleState state, const std::uint8_t* bytes, int count);
// What the reply in RX_BUF does: the state after the evaluation and its effects, ending with
// the exchange's record (then UploadDone, when the upload ended at this reply).
Step evaluate(CycleState state);

// --- The operator's side ---
// The `bits` of register `reg` become those of `value` at the next read evaluation.
CycleState storeSetting(CycleState state, int reg, std::uint16_t bits, std::uint16_t value);
// A command press: `value` into the low byte of command register `reg`, written once; refused
// (the state unchanged) while the link is down, and for a pair that is no command of the table.
CycleState storeCommand(CycleState state, int reg, std::uint8_t value);
// Whether storeCommand takes that press now.
bool takesCommand(const CycleState& state, int reg, std::uint8_t value);
// The module panels are fitted again at the next accepted read.
CycleState requestModuleSearch(CycleState state);
// SET_IMG := `image`, shown at once, and its upload started.
Step loadConfiguration(CycleState state, const Image& image);

// --- The port's side ---
// The port could not be opened: no sending, the link down, the failure told.
Step openFailed(CycleState state);
// The port failed in use: no sending, the link lost, the failure told.
Step portFailed(CycleState state);
// A read failed: as portFailed, once; an evaluation that is due still runs.
Step receiveFailed(CycleState state);
// The link is down for good: LINK_CNT 0 and the offline reset.
Step linkLost(CycleState state);
// No sending, and the link counts as down.
CycleState stopSending(CycleState state);
// The counters of a fresh start, no press and no upload; the buffers untouched.
CycleState resetState(CycleState state);
// As after start-up, the buffers untouched: the fresh counters, the offline reset, sending on;
// presses given up. `lineChanged` (another port or speed): a running upload ends as well;
// otherwise (the same port reopened) it waits for the first image.
Step restart(CycleState state, bool lineChanged);
// The offline reset: lamps gray, upload ended without a message.
Step clearIndication(CycleState state);

}  // namespace cycle

}  // namespace zarvo
