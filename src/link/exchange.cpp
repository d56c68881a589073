// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/exchange.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <algorithm>

#include "image/number_entry.h"

// Runs the poll-and-write cycle against a real port: each handler passes the stored state through
// a pure function from cycle.h, keeps the state that comes back and, where the step returns
// effects, publishes them as signals in their order. On a clock tick the reply in flight is
// evaluated before the next request is sent, while received bytes gather in the state between
// ticks. Operator events and changes of the running state are held back by a nesting counter until
// the outermost handler ends.
Q_LOGGING_CATEGORY(lcLink, "zarvo.link", QtWarningMsg)

namespace zarvo {

namespace {

// Inherits the call operator of each lambda it is built from, so std::visit picks the handler by
// the effect's type. There is no catch-all, so an effect type without a handler does not compile.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

class Exchange::Scope {
public:
    explicit Scope(Exchange& e) : e_(e) { ++e_.depth_; }
    // Only the outermost scope publishes. In a tick the depth is 1, and TIMEOUTTimer raises it to
    // 2; when that scope closes the depth is back at 1 and its events stay queued until the send
    // has run too.
    ~Scope() {
        if (--e_.depth_ > 0) return;
        if (e_.isRunning() != e_.runningPublished_) {
            // Stored before the signal goes out, so a receiver that enters another handler does
            // not cause the same change to be announced twice.
            e_.runningPublished_ = e_.isRunning();
            emit e_.runningChanged(e_.runningPublished_);
        }
        // Taken out first: a receiver that spins an event loop may run other handlers meanwhile.
        std::vector<ExchangeEvent> due;
        due.swap(e_.events_);
        for (const ExchangeEvent& event : due) emit e_.eventOccurred(event);
    }

private:
    Exchange& e_;
};

Exchange::Exchange(Port& port, OperatorInput& input, QObject* parent)
    : QObject(parent), port_(port), input_(input) {}

void Exchange::apply(cycle::Step step) {
    // The new state is in place before the first effect goes out, so receivers that read state()
    // see the step's result.
    state_ = std::move(step.state);
    // A receiver may store a setting or a command meanwhile: it changes state_, not the list.
    for (const cycle::Effect& effect : step.effects) publish(effect);
}

void Exchange::publish(const cycle::Effect& effect) {
    std::visit(Overloaded{
                   [this](const cycle::SettingsChanged& e) { emit settingsChanged(e.image); },
                   [this](const cycle::ReadAccepted& e) { emit readAccepted(e.device, e.setting); },
                   [this](const cycle::ModulesFound& e) { emit modulesFound(e.moduleCount); },
                   [this](const cycle::IndicationCleared&) { emit indicationCleared(); },
                   [this](const cycle::LoadBarMoved& e) { emit loadBarMoved(e.position); },
                   [this](const ExchangeRecord& e) {
                       ExchangeRecord record = e;
                       // The steps have no clock and leave the time at 0, so the copy is stamped
                       // here.
                       record.msecsSinceEpoch = QDateTime::currentMSecsSinceEpoch();
                       qCDebug(lcLink) << "rx" << record.reply.toHex(' ');
                       emit exchanged(record);
                   },
                   [this](const ExchangeEvent& e) { post(e); },
               },
               effect);
}

void Exchange::post(ExchangeEvent event) {
    if (event.kind == ExchangeEvent::Kind::PortFailed) {
        // The steps have no port either, so the name and reason are fetched here, while the
        // failure is being handled and before the event waits in the queue.
        const PortFailure failure = port_.lastFailure();
        event.port = failure.port;
        event.reason = failure.reason;
    }
    events_.push_back(std::move(event));
}

bool Exchange::storeCommand(int reg, std::uint8_t value) {
    // Asked first because a refused press returns the state unchanged, which would not tell the
    // caller about the refusal.
    if (!cycle::takesCommand(state_, reg, value)) return false;
    state_ = cycle::storeCommand(std::move(state_), reg, value);
    return true;
}

void Exchange::storeSetting(int reg, std::uint16_t bits, std::uint16_t value) {
    state_ = cycle::storeSetting(std::move(state_), reg, bits, value);
}

void Exchange::requestModuleSearch() {
    state_ = cycle::requestModuleSearch(std::move(state_));
}

void Exchange::loadConfiguration(const Image& image) {
    Scope scope(*this);
    apply(cycle::loadConfiguration(std::move(state_), image));
}

void Exchange::tick() {
    Scope scope(*this);
    if (state_.TIMEOUT) TIMEOUTTimer();
    // Read after the evaluation, whose receivers may have stopped the sending meanwhile.
    if (state_.SEND_TIM) SEND_TIMTimer();
}

void Exchange::SEND_TIMTimer() {
    Scope scope(*this);
    const std::uint8_t address = slaveAddressFromText(input_.slaveAddressText());
    cycle::Send sent = cycle::send(std::move(state_), address);
    apply({std::move(sent.state), std::move(sent.effects)});
    const Request& frame = sent.request;
    // Late bytes of an earlier reply must go before the write, or they would be counted as the
    // start of the reply to this request.
    port_.discardInput();
    qCDebug(lcLink) << "tx"
                    << QByteArray(reinterpret_cast<const char*>(frame.data()),
                                  static_cast<int>(frame.size()))
                           .toHex(' ');
    if (!port_.write(frame.data(), static_cast<int>(frame.size())))
        apply(cycle::sendFailed(std::move(state_)));
}

void Exchange::COMPORTRxChar(int count) {
    Scope scope(*this);
    // Read everything waiting so the port's buffer empties; bytes past the 256th are dropped.
    std::uint8_t chunk[IMAGE_SIZE];
    // A count of 0 still makes one read attempt, so a failing port is noticed. With 600 bytes
    // waiting, full reads take 256, 256 and 88.
    int left = std::max(count, 1);
    while (left > 0) {
        const int got = port_.read(chunk, std::min(left, IMAGE_SIZE));
        if (got < 0) {
            receiveFailed();
            return;
        }
        // Without this exit a read that yields nothing would leave `left` unchanged and the loop
        // would not end.
        if (got == 0) break;
        state_ = cycle::receive(std::move(state_), chunk, got);
        left -= got;
    }
}

void Exchange::receiveFailed() {
    Scope scope(*this);
    apply(cycle::receiveFailed(std::move(state_)));
}

void Exchange::portFailed() {
    Scope scope(*this);
    apply(cycle::portFailed(std::move(state_)));
}

void Exchange::openFailed() {
    Scope scope(*this);
    apply(cycle::openFailed(std::move(state_)));
}

void Exchange::stopSending() {
    Scope scope(*this);
    state_ = cycle::stopSending(std::move(state_));
}

void Exchange::resetState() {
    state_ = cycle::resetState(std::move(state_));
}

void Exchange::restart(bool lineChanged) {
    Scope scope(*this);
    apply(cycle::restart(std::move(state_), lineChanged));
}

void Exchange::clearIndication() {
    apply(cycle::clearIndication(std::move(state_)));
}

void Exchange::TIMEOUTTimer() {
    Scope scope(*this);
    apply(cycle::evaluate(std::move(state_)));
    // The port has failed and nothing more will be sent: whatever this last evaluation took
    // in, the link is down and the lamps must not say otherwise. A step of its own, so that
    // the receivers of the evaluation's effects see the link as the evaluation left it.
    if (!state_.SEND_TIM) apply(cycle::linkLost(std::move(state_)));
}

}  // namespace zarvo
