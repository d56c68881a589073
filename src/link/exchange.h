// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <vector>

#include "image/register_image.h"
#include "link/cycle.h"
#include "link/exchange_event.h"
#include "link/exchange_record.h"
#include "link/operator_input.h"
#include "link/port.h"

namespace zarvo {

// The poll-and-write cycle. Each send tick sends one request (a write of WR_REG while a write
// is pending, otherwise a read of the whole map); the evaluation one interval later takes what
// arrived as the reply. The cycle finds the first writable difference of SET_IMG from DEV_IMG
// (in a command register: a command pressed and not yet sent) and writes it, one register per
// two exchanges. SET_IMG changes from outside only through the operations below; what the
// cycle changes it publishes by its signals. What the cycle decides is the plain functions of
// `cycle` over the state (cycle.h); the exchange keeps the port, the operator's input and the
// signals, and publishes each step's effects in their order. Timers are not owned here: a
// clock calls tick() (see ExchangeClock) and follows runningChanged().
class Exchange : public QObject {
    Q_OBJECT
public:
    Exchange(Port& port, OperatorInput& input, QObject* parent = nullptr);

    static constexpr int MAX_REJECTS = cycle::MAX_REJECTS;
    static constexpr int LOAD_BAR_MAX = cycle::LOAD_BAR_MAX;
    static constexpr int FIND_REPLIES = cycle::FIND_REPLIES;
    // Failed exchanges in a row after an accepted read before the link counts as down.
    static constexpr int LINK_HOLD = cycle::LINK_HOLD;

    // One period of the clock: the evaluation of the request in flight, then the next send.
    void tick();
    // The port's receive event: `count` bytes are waiting.
    void COMPORTRxChar(int count);
    // The port reported a read or resource error outside a read (the far end vanished).
    void receiveFailed();

    // --- What the operator's side does ---
    // The operator changed a setting: the `bits` of register `reg` of SET_IMG become those of
    // `value`. The change is taken into SET_IMG at the next evaluation of a read reply, where
    // it is compared and written like every change; a redisplay of SET_IMG before that (a
    // configuration loaded) drops it, as it replaces what the controls showed.
    void storeSetting(int reg, std::uint16_t bits, std::uint16_t value);
    // The operator gave a command: its value into the low byte of command register `reg` of
    // SET_IMG, and the register is written once for this press, even where the controller
    // already reports that value. The command registers are written for presses only. Refused
    // (false) while the link is down, since no command waits out an outage, and for a pair
    // that is no command of the table.
    bool storeCommand(int reg, std::uint8_t value);
    // The module panels are fitted again at the next accepted read, unless FIND_REPLIES
    // exchanges fail before it.
    void requestModuleSearch();
    // SET_IMG := `image` (a loaded configuration), shown at once, and its upload started.
    void loadConfiguration(const Image& image);

    // --- What the link settings do ---
    // The port could not be opened at start-up: no more sending, the link counts as down, and
    // the failure is published. The indication is left to the start-up.
    void openFailed();
    // The port failed in use (a write, a read, or its reopening): no more sending, the link
    // down, the offline indication, and the failure published.
    void portFailed();
    // No more sending, and the link counts as down (commands refuse at once); nothing published.
    void stopSending();
    // The exchange state of a fresh start, without touching the buffers.
    void resetState();
    // As after start-up, the buffers untouched: the fresh state, the offline indication, and
    // sending on again; a started clock sends the first request one interval from now. Commands
    // pressed are given up; `lineChanged` (another port or speed) ends a running upload too,
    // while the same port reopened lets it wait for the controller's first image.
    void restart(bool lineChanged);
    // The offline reset: lamps gray, version text empty, upload ended without a message.
    void clearIndication();

    // --- Read-only state ---
    // The whole cycle state, for tests and diagnostics.
    const CycleState& state() const { return state_; }
    const Image& deviceImage() const { return state_.DEV_IMG; }
    const Image& settingImage() const { return state_.SET_IMG; }
    // An accepted read within the last ten exchanges.
    bool linkUp() const { return state_.LINK_CNT != 0; }
    // The send timer runs; once off, only restart() turns it on.
    bool isSending() const { return state_.SEND_TIM; }
    // A send or an evaluation is still to come: the clock must run.
    bool isRunning() const { return state_.isRunning(); }

signals:
    // SET_IMG changed other than through the controls: the controller's image replaced it, a
    // refused register went back to the controller's value, or a configuration was loaded.
    // Every control is to show `image`.
    void settingsChanged(const Image& image);
    // The last step of every accepted read reply's evaluation, with the device image and
    // SET_IMG (DEV_IMG whenever the controller's image changed; otherwise it holds the changes
    // made while the link was down).
    void readAccepted(const Image& device, const Image& setting);
    // A module search (at start-up or requested) ended at an accepted read.
    void modulesFound(int moduleCount);
    // The offline reset is due: lamps gray, version text empty, upload bar at 0.
    void indicationCleared();
    // The upload bar's position, 0 .. LOAD_BAR_MAX.
    void loadBarMoved(int position);
    // isRunning() changed; emitted at the end of the handler that changed it.
    void runningChanged(bool running);
    // Something the operator must be told. Emitted after the handler has run all its steps,
    // so that a receiver that spins an event loop cannot interleave with them.
    void eventOccurred(const ExchangeEvent& event);
    // Every evaluation, at its end: the request, the bytes that had arrived and the verdict.
    void exchanged(const ExchangeRecord& record);

private:
    // The send tick and the evaluation, run by tick() in that order.
    void SEND_TIMTimer();
    void TIMEOUTTimer();
    // The step's state becomes the exchange's, then its effects are published in order.
    void apply(cycle::Step step);
    void publish(const cycle::Effect& effect);
    // Told when the outermost handler ends; a port failure with the port's name and reason.
    void post(ExchangeEvent event);

    CycleState state_;
    Port& port_;
    OperatorInput& input_;

    // Events and the running state are published when the outermost handler ends.
    class Scope;
    int depth_ = 0;
    bool runningPublished_ = true;
    std::vector<ExchangeEvent> events_;
};

}  // namespace zarvo
