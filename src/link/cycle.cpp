// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/cycle.h"

#include <algorithm>
#include <utility>

#include "image/field_table.h"
#include "link/verdict.h"

namespace zarvo::cycle {

namespace {

// The steps below change one state in place and append their effects as they go.

ExchangeEvent event(ExchangeEvent::Kind kind, int reg = -1) {
    return ExchangeEvent{kind, reg, {}, 0, ExchangeEvent::Cause::None, {}, {}};
}

void moveLoadBar(CycleState& s, Effects& fx, int position) {
    s.loadBar = position;
    fx.push_back(LoadBarMoved{position});
}

void endUpload(CycleState& s, Effects& fx) {
    s.LOADING = false;
    moveLoadBar(s, fx, 0);
}

// The operator's changes stored since the last read evaluation, into SET_IMG.
void takeSettings(CycleState& s) {
    for (int i = 0; i < IMAGE_SIZE; ++i) {
        const std::uint8_t mask = s.settingBits[i];
        s.SET_IMG[i] = static_cast<std::uint8_t>((s.SET_IMG[i] & ~mask) | (s.settings[i] & mask));
    }
    s.settingBits.fill(0);
}

// A command pressed and not yet confirmed is given up once the link is down: a start or a stop
// that reaches a fire controller long after it was pressed is a hazard, so none waits out an
// outage. The operator is told of each.
void dropCommands(CycleState& s, Effects& fx) {
    for (const PressSlot slot : PRESS_SLOTS) {
        const int reg = registerOf(slot);
        const bool inFlight = s.WR_PEND && s.WR_REG == reg;
        if (!s.pressed(slot) && !inFlight) continue;
        s.pressed(slot) = false;
        if (inFlight) s.WR_PEND = false;
        s.SET_IMG[highByteOf(reg)] = s.DEV_IMG[highByteOf(reg)];
        s.SET_IMG[lowByteOf(reg)] = s.DEV_IMG[lowByteOf(reg)];
        fx.push_back(event(ExchangeEvent::Kind::CommandDropped, reg));
    }
}

// The offline reset. A running upload is not ended by it: it waits for the link, and goes on
// or is given up by what the controller reports when the link is back.
void clearIndicationIn(CycleState& s, Effects& fx) {
    fx.push_back(IndicationCleared{});
    if (s.LINK_CNT != 0) return;
    dropCommands(s, fx);
    // A write still pending is not sent into the outage and onto whatever answers after it:
    // the first image decides whether it still applies, and the comparison then finds it again.
    s.WR_PEND = false;
}

void linkLostIn(CycleState& s, Effects& fx) {
    // Commands then refuse with "no link" instead of waiting for a send that never comes.
    s.LINK_CNT = 0;
    clearIndicationIn(s, fx);
}

void portFailedIn(CycleState& s, Effects& fx) {
    s.SEND_TIM = false;
    linkLostIn(s, fx);
    // The exchange adds the port's name and the system's reason.
    fx.push_back(event(ExchangeEvent::Kind::PortFailed));
}

// The registers whose settings SET_IMG holds other than DEV_IMG: what is still to be written.
std::vector<int> pendingSettings(const CycleState& s) {
    static const Image carried = collectedBits();
    std::vector<int> regs;
    for (int reg = 0; reg < IMAGE_SIZE / 2; ++reg) {
        if (isCommandRegister(reg)) continue;
        for (const int i : {highByteOf(reg), lowByteOf(reg)}) {
            if (((s.SET_IMG[i] ^ s.DEV_IMG[i]) & carried[i]) == 0) continue;
            regs.push_back(reg);
            break;
        }
    }
    return regs;
}

// What SET_IMG still holds for the controller is given up: a running upload ends with what it
// wrote, and the operator's other changes are named. SET_IMG is left to the caller.
void givePendingUp(CycleState& s, Effects& fx, ExchangeEvent::Cause cause) {
    takeSettings(s);
    if (s.LOADING) {
        ExchangeEvent e = event(ExchangeEvent::Kind::UploadInterrupted);
        e.written = s.uploaded;
        e.cause = cause;
        endUpload(s, fx);
        fx.push_back(std::move(e));
    } else if (std::vector<int> regs = pendingSettings(s); !regs.empty()) {
        ExchangeEvent e = event(ExchangeEvent::Kind::EditsDropped);
        e.refused = std::move(regs);
        e.cause = cause;
        fx.push_back(std::move(e));
    }
    s.WR_PEND = false;
}

// SET_IMG := DEV_IMG: nothing the operator or a file asked for is written any more.
void dropPending(CycleState& s, Effects& fx, ExchangeEvent::Cause cause) {
    givePendingUp(s, fx, cause);
    const bool differed = !imagesEqual(s.SET_IMG, s.DEV_IMG, IMAGE_SIZE);
    s.SET_IMG = s.DEV_IMG;
    if (differed) fx.push_back(SettingsChanged{s.SET_IMG});
}

// The two images hold the same settings (the bits the controls collect) in the first `length`
// bytes; the controller's state (inputs, faults, lamps) may differ.
bool sameSettings(const Image& a, const Image& b, int length) {
    static const Image carried = collectedBits();
    for (int i = 0; i < length; ++i)
        if (((a[i] ^ b[i]) & carried[i]) != 0) return false;
    return true;
}

// The controller's state of RX_IMG into DEV_IMG and SET_IMG; SET_IMG keeps its settings.
void takeState(CycleState& s) {
    static const Image carried = collectedBits();
    copyImage(s.DEV_IMG, s.RX_IMG, s.IMG_LEN);
    for (int i = 0; i < s.IMG_LEN; ++i)
        s.SET_IMG[i] =
            static_cast<std::uint8_t>((s.SET_IMG[i] & carried[i]) | (s.DEV_IMG[i] & ~carried[i]));
}

// The controls are about to show DEV_IMG whole, past a short map too (the masks): SET_IMG
// takes the bits they carry there as well, so that it holds what the window shows.
void takeShownSettings(CycleState& s) {
    static const Image carried = collectedBits();
    for (int i = s.IMG_LEN; i < IMAGE_SIZE; ++i) {
        s.SET_IMG[i] =
            static_cast<std::uint8_t>((s.SET_IMG[i] & ~carried[i]) | (s.DEV_IMG[i] & carried[i]));
    }
}

// The first writable register to write: a difference of SET_IMG from DEV_IMG, or a command
// pressed and not yet sent. Sets WR_REG and WR_PEND as the scan goes.
void chooseWrite(CycleState& s) {
    for (int i = 0; i < s.IMG_LEN; ++i) {
        const int reg = registerOfByte(i);
        // A command register differs only by a press: neither a loaded file nor a value the
        // controller still reports is ever written there, and a press is written even where
        // the controller already reports its value.
        const std::optional<PressSlot> slot = pressSlotOf(reg);
        const bool differs = slot ? s.pressed(*slot) : s.SET_IMG[i] != s.DEV_IMG[i];
        if (!differs) continue;
        s.WR_REG = reg;
        if (isWritable(s.WR_REG)) {
            if (!s.WR_PEND) s.rejects = 0;
            s.WR_PEND = true;
            break;
        }
    }
}

// False when the reply was not taken in because a write is due. `uploadEnded`: the upload
// ended with success at this reply.
bool evaluateRead(CycleState& s, Effects& fx, bool& uploadEnded) {
    takeSettings(s);
    chooseWrite(s);
    if (s.LINK_CNT != 0 && s.WR_PEND) return false;  // a write is due: this reply is not taken

    const bool linkWasDown = s.LINK_CNT == 0;
    if (linkWasDown) s.WR_PEND = false;
    s.LINK_CNT = LINK_HOLD;
    std::copy_n(s.RX_BUF.begin() + READ_DATA_OFFSET, s.IMG_LEN, s.RX_IMG.begin());
    const bool changed = !imagesEqual(s.RX_IMG, s.DEV_IMG, s.IMG_LEN);
    // After an outage only the settings decide whether what the operator did meanwhile (or a
    // file loaded) still applies: inputs, faults and lamps change all the time on a working
    // controller and say nothing about it.
    const bool settingsKept = linkWasDown && sameSettings(s.RX_IMG, s.DEV_IMG, s.IMG_LEN);
    if (changed && settingsKept) {
        takeState(s);
        fx.push_back(SettingsChanged{s.SET_IMG});
    } else if (changed) {
        // The controller's settings changed while the link was down (or this is the first
        // image): what was pending for the image known before is given up, and said so.
        if (linkWasDown) givePendingUp(s, fx, ExchangeEvent::Cause::SettingsChanged);
        copyImage(s.DEV_IMG, s.RX_IMG, s.IMG_LEN);
        copyImage(s.SET_IMG, s.DEV_IMG, s.IMG_LEN);
        takeShownSettings(s);
        s.presses = {};
        fx.push_back(SettingsChanged{s.DEV_IMG});
    }
    // With the link up, a read taken in means nothing is left to write: the upload is done.
    // After an outage with the settings kept the upload goes on where it stopped.
    if (s.LOADING && !linkWasDown) {
        endUpload(s, fx);
        uploadEnded = true;
    } else if (s.LOADING) {
        moveLoadBar(s, fx, s.loadBar);
    }
    if (s.FIND_CNT > 0) {
        s.FIND_CNT = 0;
        fx.push_back(ModulesFound{moduleCountOf(s.DEV_IMG)});
    }
    fx.push_back(ReadAccepted{s.DEV_IMG, s.SET_IMG});
    if (s.REG_CNT == MAP_96.REG_CNT && mapSizeFor(s.RX_IMG).REG_CNT == MAP_116.REG_CNT) {
        s.REG_CNT = MAP_116.REG_CNT;
        s.IMG_LEN = MAP_116.IMG_LEN;
        s.WR_PEND = false;
    }
    return true;
}

void evaluateWrite(CycleState& s, Effects& fx) {
    // The echo matched the request, so the controller holds what the request carried; the
    // register is the request's, never a number read from the line. SET_IMG may have moved on
    // since the send (a file loaded, a command pressed again): that difference is written next.
    const int reg = requestRegister(s.sent);
    const int value = requestWord(s.sent);
    s.DEV_IMG[highByteOf(reg)] = static_cast<std::uint8_t>(value >> 8);
    // The confirmed service command leaves 0 behind, as its send left in SET_IMG.
    s.DEV_IMG[lowByteOf(reg)] = reg == SERVICE_CMD_REG ? 0 : static_cast<std::uint8_t>(value);
    if (s.WR_PEND && s.WR_REG == reg) {
        s.WR_PEND = false;
        s.rejects = 0;
    }
    if (s.LOADING) {
        ++s.uploaded;
        moveLoadBar(s, fx, std::min(s.loadBar + 1, LOAD_BAR_MAX));
    }
}

void evaluateBad(CycleState& s, Effects& fx) {
    s.REG_CNT = MAP_96.REG_CNT;
    s.IMG_LEN = MAP_96.IMG_LEN;
    s.rejects = 0;
    if (s.LINK_CNT > 0) --s.LINK_CNT;
    if (s.LINK_CNT == 0) clearIndicationIn(s, fx);
    --s.FIND_CNT;
}

void giveUpWrite(CycleState& s, Effects& fx) {
    const int reg = s.WR_REG;
    s.WR_PEND = false;
    s.rejects = 0;
    // A command the controller refuses is refused with every press made while it was being
    // tried: the operator is told once, and presses again if need be.
    if (const std::optional<PressSlot> slot = pressSlotOf(reg)) s.pressed(*slot) = false;
    // Only the refused register goes back to the controller's value; the other differences
    // are written on. The operator's changes are taken first, so that the redisplay keeps what
    // the operator changed since the last read.
    takeSettings(s);
    s.SET_IMG[highByteOf(reg)] = s.DEV_IMG[highByteOf(reg)];
    s.SET_IMG[lowByteOf(reg)] = s.DEV_IMG[lowByteOf(reg)];
    fx.push_back(SettingsChanged{s.SET_IMG});
    // An upload goes on to its end, whose message lists the refused registers.
    if (s.LOADING) s.refused.push_back(reg);
    fx.push_back(event(ExchangeEvent::Kind::WriteRefused, reg));
}

void evaluateException(CycleState& s, Effects& fx) {
    // An exception reply to a read brings no image: a failed exchange, as a bad reply is, so
    // that a controller refusing the long map is polled with the short one, and one refusing
    // every read loses the link.
    if (!isWriteRequest(s.sent)) {
        evaluateBad(s, fx);
        return;
    }
    // An exception reply to a write: the pending write stays and is sent again, up to
    // MAX_REJECTS times.
    if (!s.WR_PEND) return;
    if (++s.rejects >= MAX_REJECTS) giveUpWrite(s, fx);
}

ExchangeRecord recordOf(const CycleState& s, bool readTaken) {
    ExchangeRecord record;
    record.request =
        QByteArray(reinterpret_cast<const char*>(s.sent.data()), static_cast<int>(s.sent.size()));
    record.reply = QByteArray(reinterpret_cast<const char*>(s.RX_BUF.data()), s.RX_LEN);
    record.verdict = classifyReply(s.sent, s.RX_BUF.data(), s.RX_LEN);
    if (!readTaken) record.verdict.kind = VerdictKind::ReadPassed;
    return record;
}

// The counters of a fresh start; the buffers, the presses and a running upload untouched.
void resetCounters(CycleState& s) {
    s.RX_LEN = 0;
    s.WR_PEND = false;
    s.LINK_CNT = 0;
    s.REG_CNT = MAP_96.REG_CNT;
    s.IMG_LEN = MAP_96.IMG_LEN;
    s.FIND_CNT = FIND_REPLIES;
    s.rejects = 0;
}

// The exchange starts again as after start-up. Commands pressed are given up (the link is
// down); with `lineChanged` a running upload ends too, since the new line may reach another
// controller. The operator's other changes wait for the first image, which keeps them only
// when it holds the settings known before.
void restartIn(CycleState& s, Effects& fx, bool lineChanged) {
    s.LINK_CNT = 0;
    dropCommands(s, fx);
    if (lineChanged && s.LOADING) dropPending(s, fx, ExchangeEvent::Cause::LineChanged);
    resetCounters(s);
    fx.push_back(IndicationCleared{});
    s.TIMEOUT = false;
    s.SEND_TIM = true;
}

}  // namespace

Send send(CycleState state, std::uint8_t address) {
    Send out{std::move(state), {}, {}};
    CycleState& s = out.state;
    // Another slave address is another controller: nothing pending for the old one (a change,
    // a press, an upload) is written to the new one, and the exchange starts again with a read.
    if (s.slaveAddress >= 0 && s.slaveAddress != address) {
        dropPending(s, out.effects, ExchangeEvent::Cause::LineChanged);
        restartIn(s, out.effects, true);
    }
    s.slaveAddress = address;
    out.request = s.WR_PEND ? buildWriteRequest(address, s.WR_REG, s.SET_IMG)
                            : buildReadRequest(address, s.REG_CNT);
    s.RX_LEN = 0;
    // This write carries the press; a press from now on is a new one and is written again.
    if (const std::optional<PressSlot> slot = pressSlotOf(s.WR_REG); s.WR_PEND && slot)
        s.pressed(*slot) = false;
    // The service command is one-shot: the write built above carries it, and it is cleared
    // here so that it is never sent again. Only this send clears it: a command stored later
    // is a new command, and a controller still reporting the old one is not answered with 0.
    if (s.WR_PEND && s.WR_REG == SERVICE_CMD_REG) {
        s.SET_IMG[lowByteOf(SERVICE_CMD_REG)] = 0;
        s.WR_PEND = false;
    }
    s.TIMEOUT = true;
    s.sent = out.request;
    return out;
}

Step sendFailed(CycleState state) {
    Step out{std::move(state), {}};
    out.state.TIMEOUT = false;
    portFailedIn(out.state, out.effects);
    return out;
}

CycleState receive(CycleState state, const std::uint8_t* bytes, int count) {
    const int kept = std::clamp(count, 0, IMAGE_SIZE - state.RX_LEN);
    std::copy_n(bytes, kept, state.RX_BUF.begin() + state.RX_LEN);
    state.RX_LEN += kept;
    return state;
}

Step evaluate(CycleState state) {
    Step out{std::move(state), {}};
    out.effects.reserve(6);  // the most one evaluation has: an accepted read ending an upload
    CycleState& s = out.state;
    bool uploadEnded = false;
    bool readTaken = true;
    switch (checkReply(s.sent, s.RX_BUF.data(), s.RX_LEN).kind) {
        case ReplyKind::Read:
            readTaken = evaluateRead(s, out.effects, uploadEnded);
            break;
        case ReplyKind::Write:
            evaluateWrite(s, out.effects);
            break;
        case ReplyKind::Exception:
            evaluateException(s, out.effects);
            break;
        case ReplyKind::Bad:
            evaluateBad(s, out.effects);
            break;
    }
    s.TIMEOUT = false;
    out.effects.push_back(recordOf(s, readTaken));
    s.RX_BUF.fill(0);
    // The upload ended at this reply's acceptance; its message comes after every other step.
    if (uploadEnded) {
        ExchangeEvent done = event(ExchangeEvent::Kind::UploadDone);
        done.refused = s.refused;
        out.effects.push_back(std::move(done));
        s.refused.clear();
    }
    return out;
}

CycleState storeSetting(CycleState state, int reg, std::uint16_t bits, std::uint16_t value) {
    if (reg < 0 || reg >= IMAGE_SIZE / 2) return state;
    for (const int byte : {highByteOf(reg), lowByteOf(reg)}) {
        const int shift = byte == highByteOf(reg) ? 8 : 0;
        const auto mask = static_cast<std::uint8_t>(bits >> shift);
        const auto part = static_cast<std::uint8_t>(value >> shift);
        state.settings[byte] =
            static_cast<std::uint8_t>((state.settings[byte] & ~mask) | (part & mask));
        state.settingBits[byte] |= mask;
    }
    return state;
}

CycleState storeCommand(CycleState state, int reg, std::uint8_t value) {
    if (!takesCommand(state, reg, value)) return state;
    state.SET_IMG[lowByteOf(reg)] = value;
    state.pressed(commandOf(reg, value)->slot) = true;
    return state;
}

bool takesCommand(const CycleState& state, int reg, std::uint8_t value) {
    // A value that is no command of the table is refused, as is a command without the link,
    // which is never kept for later.
    const Command* command = commandOf(reg, value);
    return command && (state.LINK_CNT != 0 || command->withoutLink);
}

CycleState requestModuleSearch(CycleState state) {
    state.FIND_CNT = FIND_REPLIES;
    return state;
}

Step loadConfiguration(CycleState state, const Image& image) {
    Step out{std::move(state), {}};
    CycleState& s = out.state;
    s.SET_IMG = image;
    s.settingBits.fill(0);  // the controls show the file now
    out.effects.push_back(SettingsChanged{s.SET_IMG});
    s.LOADING = true;
    s.uploaded = 0;
    s.refused.clear();
    moveLoadBar(s, out.effects, 0);
    return out;
}

Step openFailed(CycleState state) {
    Step out{stopSending(std::move(state)), {}};
    out.effects.push_back(event(ExchangeEvent::Kind::PortFailed));
    return out;
}

Step portFailed(CycleState state) {
    Step out{std::move(state), {}};
    portFailedIn(out.state, out.effects);
    return out;
}

Step receiveFailed(CycleState state) {
    // TIMEOUT stays as it is: an evaluation that is due still runs once.
    if (!state.SEND_TIM) return {std::move(state), {}};  // already stopped and reported
    return portFailed(std::move(state));
}

Step linkLost(CycleState state) {
    Step out{std::move(state), {}};
    linkLostIn(out.state, out.effects);
    return out;
}

CycleState stopSending(CycleState state) {
    state.SEND_TIM = false;
    state.LINK_CNT = 0;  // no link without a port: commands refuse at once
    return state;
}

CycleState resetState(CycleState state) {
    resetCounters(state);
    state.presses = {};
    state.LOADING = false;
    return state;
}

Step restart(CycleState state, bool lineChanged) {
    Step out{std::move(state), {}};
    restartIn(out.state, out.effects, lineChanged);
    return out;
}

Step clearIndication(CycleState state) {
    Step out{std::move(state), {}};
    clearIndicationIn(out.state, out.effects);
    return out;
}

}  // namespace zarvo::cycle
