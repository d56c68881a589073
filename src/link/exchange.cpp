#include "link/exchange.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <algorithm>

#include "image/field_table.h"
#include "image/number_entry.h"
#include "link/frames.h"

Q_LOGGING_CATEGORY(lcLink, "zarvo.link", QtWarningMsg)

namespace zarvo {

class Exchange::Scope {
public:
    explicit Scope(Exchange& e) : e_(e) { ++e_.depth_; }
    ~Scope() {
        if (--e_.depth_ > 0) return;
        if (e_.isRunning() != e_.runningPublished_) {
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

void Exchange::post(const ExchangeEvent& event) {
    events_.push_back(event);
}

void Exchange::moveLoadBar(int position) {
    loadBar_ = position;
    emit loadBarMoved(position);
}

void Exchange::storeCommand(int reg, std::uint8_t value) {
    if (!isCommandRegister(reg)) return;
    SET_IMG[lowByteOf(reg)] = value;
    pressed(reg) = true;
}

void Exchange::storeSetting(int reg, std::uint16_t bits, std::uint16_t value) {
    if (reg < 0 || reg >= IMAGE_SIZE / 2) return;
    for (const int byte : {highByteOf(reg), lowByteOf(reg)}) {
        const int shift = byte == highByteOf(reg) ? 8 : 0;
        const auto mask = static_cast<std::uint8_t>(bits >> shift);
        const auto part = static_cast<std::uint8_t>(value >> shift);
        settings_[byte] = static_cast<std::uint8_t>((settings_[byte] & ~mask) | (part & mask));
        settingBits_[byte] |= mask;
    }
}

void Exchange::takeSettings() {
    for (int i = 0; i < IMAGE_SIZE; ++i) {
        const std::uint8_t mask = settingBits_[i];
        SET_IMG[i] = static_cast<std::uint8_t>((SET_IMG[i] & ~mask) | (settings_[i] & mask));
    }
    settingBits_.fill(0);
}

void Exchange::takeShownSettings() {
    // The controls are about to show DEV_IMG whole, past a short map too (the masks): SET_IMG
    // takes the bits they carry there as well, so that it holds what the window shows.
    static const Image carried = collectedBits();
    for (int i = IMG_LEN; i < IMAGE_SIZE; ++i) {
        SET_IMG[i] = static_cast<std::uint8_t>((SET_IMG[i] & ~carried[i]) |
                                               (DEV_IMG[i] & carried[i]));
    }
}

void Exchange::requestModuleSearch() {
    FIND_CNT = FIND_REPLIES;
}

void Exchange::loadConfiguration(const Image& image) {
    Scope scope(*this);
    SET_IMG = image;
    settingBits_.fill(0);  // the controls show the file now
    emit settingsChanged(SET_IMG);
    LOADING = true;
    refused_.clear();
    moveLoadBar(0);
}

void Exchange::tick() {
    Scope scope(*this);
    if (TIMEOUT) TIMEOUTTimer();
    if (SEND_TIM) SEND_TIMTimer();
}

void Exchange::SEND_TIMTimer() {
    Scope scope(*this);
    const std::uint8_t address = slaveAddressFromText(input_.slaveAddressText());
    const Request frame =
        WR_PEND ? buildWriteRequest(address, WR_REG, SET_IMG) : buildReadRequest(address, REG_CNT);
    RX_LEN = 0;
    // This write carries the press; a press from now on is a new one and is written again.
    if (WR_PEND && isCommandRegister(WR_REG)) pressed(WR_REG) = false;
    // The service command is one-shot: the write built above carries it, and it is cleared
    // here so that it is never sent again. Only this send clears it: a command stored later
    // is a new command, and a controller still reporting the old one is not answered with 0.
    if (WR_PEND && WR_REG == SERVICE_CMD_REG) {
        SET_IMG[lowByteOf(SERVICE_CMD_REG)] = 0;
        WR_PEND = false;
    }
    TIMEOUT = true;
    sent_ = frame;
    qCDebug(lcLink) << "tx"
                    << QByteArray(reinterpret_cast<const char*>(frame.data()),
                                  static_cast<int>(frame.size()))
                           .toHex(' ');
    if (!port_.write(frame.data(), static_cast<int>(frame.size()))) {
        TIMEOUT = false;
        portFailed();
    }
}

void Exchange::COMPORTRxChar(int count) {
    Scope scope(*this);
    // Read everything waiting so the port's buffer empties; bytes past the 256th are dropped.
    std::uint8_t chunk[IMAGE_SIZE];
    int left = std::max(count, 1);
    while (left > 0) {
        const int got = port_.read(chunk, std::min(left, IMAGE_SIZE));
        if (got < 0) {
            receiveFailed();
            return;
        }
        if (got == 0) break;
        const int kept = std::min(got, IMAGE_SIZE - RX_LEN);
        std::copy_n(chunk, kept, RX_BUF.begin() + RX_LEN);
        RX_LEN += kept;
        left -= got;
    }
}

void Exchange::receiveFailed() {
    Scope scope(*this);
    // TIMEOUT stays as it is: an evaluation that is due still runs once.
    if (!SEND_TIM) return;  // already stopped and reported
    portFailed();
}

void Exchange::portFailed() {
    Scope scope(*this);
    SEND_TIM = false;
    linkLost();
    postPortFailed();
}

void Exchange::openFailed() {
    Scope scope(*this);
    stopSending();
    postPortFailed();
}

void Exchange::postPortFailed() {
    const PortFailure failure = port_.lastFailure();
    post({ExchangeEvent::Kind::PortFailed, -1, {}, failure.port, failure.reason});
}

void Exchange::linkLost() {
    // Commands then refuse with "no link" instead of waiting for a send that never comes.
    LINK_CNT = 0;
    clearIndication();
}

void Exchange::stopSending() {
    Scope scope(*this);
    SEND_TIM = false;
    LINK_CNT = 0;  // no link without a port: commands refuse at once
}

void Exchange::resetState() {
    RX_LEN = 0;
    // A run command sent and not confirmed counts as pressed again: like any other change not
    // confirmed, it is written after the restart unless the controller's image has changed.
    if (WR_PEND && isCommandRegister(WR_REG)) pressed(WR_REG) = true;
    WR_PEND = false;
    LINK_CNT = 0;
    REG_CNT = MAP_96.REG_CNT;
    IMG_LEN = MAP_96.IMG_LEN;
    FIND_CNT = FIND_REPLIES;
    LOADING = false;
    rejects_ = 0;
}

void Exchange::restart() {
    Scope scope(*this);
    resetState();
    clearIndication();
    TIMEOUT = false;
    SEND_TIM = true;
}

void Exchange::clearIndication() {
    emit indicationCleared();
    endUpload();
}

void Exchange::endUpload() {
    LOADING = false;
    moveLoadBar(0);
}

void Exchange::TIMEOUTTimer() {
    Scope scope(*this);
    uploadEnded_ = false;
    bool readTaken = true;
    switch (checkReply(RX_BUF.data(), RX_LEN)) {
        case ReplyKind::Read:
            readTaken = evaluateRead();
            break;
        case ReplyKind::Write:
            evaluateWrite();
            break;
        case ReplyKind::Other:
            evaluateOther();
            break;
        case ReplyKind::Bad:
            evaluateBad();
            break;
    }
    TIMEOUT = false;
    publishExchange(readTaken);
    RX_BUF.fill(0);
    // The port has failed and nothing more will be sent: whatever this last evaluation took
    // in, the link is down and the lamps must not say otherwise.
    if (!SEND_TIM) linkLost();
    // The upload ended at this reply's acceptance; its message comes after every other step.
    if (uploadEnded_) {
        post({ExchangeEvent::Kind::UploadDone, -1, refused_, {}, {}});
        refused_.clear();
    }
}

void Exchange::publishExchange(bool readTaken) {
    ExchangeRecord record;
    record.msecsSinceEpoch = QDateTime::currentMSecsSinceEpoch();
    record.request =
        QByteArray(reinterpret_cast<const char*>(sent_.data()), static_cast<int>(sent_.size()));
    record.reply = QByteArray(reinterpret_cast<const char*>(RX_BUF.data()), RX_LEN);
    record.verdict = classifyReply(sent_, RX_BUF.data(), RX_LEN);
    if (!readTaken) record.verdict.kind = VerdictKind::ReadPassed;
    qCDebug(lcLink) << "rx" << record.reply.toHex(' ');
    emit exchanged(record);
}

void Exchange::chooseWrite() {
    for (int i = 0; i < IMG_LEN; ++i) {
        const int reg = registerOfByte(i);
        // A command register differs only by a press: neither a loaded file nor a value the
        // controller still reports is ever written there, and a press is written even where
        // the controller already reports its value.
        const bool differs = isCommandRegister(reg) ? pressed(reg) : SET_IMG[i] != DEV_IMG[i];
        if (!differs) continue;
        WR_REG = reg;
        if (isWritable(WR_REG)) {
            if (!WR_PEND) rejects_ = 0;
            WR_PEND = true;
            break;
        }
    }
}

bool Exchange::evaluateRead() {
    takeSettings();
    chooseWrite();
    if (LINK_CNT != 0 && WR_PEND) return false;  // a write is due: this reply is not taken

    const bool linkWasDown = LINK_CNT == 0;
    if (linkWasDown) WR_PEND = false;
    LINK_CNT = LINK_HOLD;
    std::copy_n(RX_BUF.begin() + READ_DATA_OFFSET, IMG_LEN, RX_IMG.begin());
    const bool changed = !imagesEqual(RX_IMG, DEV_IMG, IMG_LEN);
    if (changed) {
        copyImage(DEV_IMG, RX_IMG, IMG_LEN);
        copyImage(SET_IMG, DEV_IMG, IMG_LEN);
        takeShownSettings();
        // The controller changed while the link was down: the commands pressed meanwhile go
        // with every other change made for the image known before.
        pressed_[0] = pressed_[1] = false;
        emit settingsChanged(DEV_IMG);
    }
    // With the link up, a read taken in means nothing is left to write: the upload is done.
    // A file loaded while the link was down has written nothing yet: it is given up when the
    // controller's image replaces it, and goes on (bar and message to come) when it does not.
    if (LOADING && (!linkWasDown || changed)) {
        endUpload();
        uploadEnded_ = !linkWasDown;
    }
    if (FIND_CNT > 0) {
        FIND_CNT = 0;
        emit modulesFound(moduleCountOf(DEV_IMG));
    }
    emit readAccepted(DEV_IMG, SET_IMG);
    if (REG_CNT == MAP_96.REG_CNT && mapSizeFor(RX_IMG).REG_CNT == MAP_116.REG_CNT) {
        REG_CNT = MAP_116.REG_CNT;
        IMG_LEN = MAP_116.IMG_LEN;
        WR_PEND = false;
    }
    return true;
}

void Exchange::evaluateWrite() {
    DEV_IMG[highByteOf(WR_REG)] = SET_IMG[highByteOf(WR_REG)];
    // The confirmed service command leaves 0 behind, as its send left in SET_IMG; a command
    // stored while the write was on its way then still differs and is sent.
    DEV_IMG[lowByteOf(WR_REG)] = WR_REG == SERVICE_CMD_REG ? 0 : SET_IMG[lowByteOf(WR_REG)];
    WR_PEND = false;
    rejects_ = 0;
    if (LOADING) moveLoadBar(std::min(loadBar_ + 1, LOAD_BAR_MAX));
}

void Exchange::evaluateOther() {
    // An exception reply to a read brings no image: a failed exchange, as a bad reply is, so
    // that a controller refusing the long map is polled with the short one, and one refusing
    // every read loses the link.
    if (!isWriteRequest(sent_)) {
        evaluateBad();
        return;
    }
    // An exception reply to a write: the pending write stays and is sent again, up to
    // MAX_REJECTS times.
    if (!WR_PEND) return;
    if (++rejects_ >= MAX_REJECTS) giveUpWrite();
}

void Exchange::giveUpWrite() {
    const int reg = WR_REG;
    WR_PEND = false;
    rejects_ = 0;
    // Only the refused register goes back to the controller's value; the other differences
    // are written on. The operator's changes are taken first, so that the redisplay keeps what
    // the operator changed since the last read.
    takeSettings();
    SET_IMG[highByteOf(reg)] = DEV_IMG[highByteOf(reg)];
    SET_IMG[lowByteOf(reg)] = DEV_IMG[lowByteOf(reg)];
    emit settingsChanged(SET_IMG);
    // An upload goes on to its end, whose message lists the refused registers.
    if (LOADING) refused_.push_back(reg);
    post({ExchangeEvent::Kind::WriteRefused, reg, {}, {}, {}});
}

void Exchange::evaluateBad() {
    REG_CNT = MAP_96.REG_CNT;
    IMG_LEN = MAP_96.IMG_LEN;
    rejects_ = 0;
    if (LINK_CNT > 0) --LINK_CNT;
    if (LINK_CNT == 0) clearIndication();
    --FIND_CNT;
}

}  // namespace zarvo
