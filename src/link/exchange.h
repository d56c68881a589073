#pragma once

#include <QObject>
#include <vector>

#include "image/register_image.h"
#include "link/exchange_event.h"
#include "link/exchange_record.h"
#include "link/frames.h"
#include "link/operator_input.h"
#include "link/port.h"

namespace zarvo {

namespace test {
class ExchangeAccess;
}

// The poll-and-write cycle. Each send tick sends one request (a write of WR_REG while a write
// is pending, otherwise a read of the whole map); the evaluation one interval later takes what
// arrived as the reply. The cycle finds the first writable difference of SET_IMG from DEV_IMG
// (in a command register: a command pressed and not yet sent) and writes it, one register per
// two exchanges. SET_IMG changes from outside only through the operations below; what the
// cycle changes it publishes by its signals. Timers are not owned
// here: a clock calls tick() (see ExchangeClock) and follows runningChanged(), tests call the
// handlers directly.
class Exchange : public QObject {
    Q_OBJECT
public:
    Exchange(Port& port, OperatorInput& input, QObject* parent = nullptr);

    // Writes answered by an exception reply in a row before the register is given up.
    static constexpr int MAX_REJECTS = 3;
    static constexpr int LOAD_BAR_MAX = 70;
    // Failed exchanges a module search waits for its accepted read.
    static constexpr int FIND_REPLIES = 5;
    // Failed exchanges in a row after an accepted read before the link counts as down.
    static constexpr int LINK_HOLD = 10;

    // One period of the clock: the evaluation of the request in flight, then the next send.
    void tick();
    void SEND_TIMTimer();
    void COMPORTRxChar(int count);
    void TIMEOUTTimer();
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
    // already reports that value. The command registers are written for presses only.
    void storeCommand(int reg, std::uint8_t value);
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
    // sending on again; a started clock sends the first request one interval from now.
    void restart();
    // The offline reset: lamps gray, version text empty, upload ended without a message.
    void clearIndication();

    // --- Read-only state ---
    const Image& deviceImage() const { return DEV_IMG; }
    const Image& settingImage() const { return SET_IMG; }
    // An accepted read within the last ten exchanges.
    bool linkUp() const { return LINK_CNT != 0; }
    // The send timer runs; once off, only restart() turns it on.
    bool isSending() const { return SEND_TIM; }
    // A send or an evaluation is still to come: the clock must run.
    bool isRunning() const { return SEND_TIM || TIMEOUT; }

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
    friend class test::ExchangeAccess;

    // False when the reply was not taken in because a write is due.
    bool evaluateRead();
    void evaluateWrite();
    void evaluateOther();
    void evaluateBad();
    // The first writable register to write: a difference of SET_IMG from DEV_IMG, or a command
    // pressed and not yet sent. Sets WR_REG and WR_PEND as the scan goes.
    void chooseWrite();
    // A command pressed and not yet sent, of command register `reg`.
    bool& pressed(int reg) { return pressed_[reg == RUN_CMD_REG ? 0 : 1]; }
    void giveUpWrite();
    // The port is gone for good: link counter 0 and the offline indication.
    void linkLost();
    void endUpload();
    void moveLoadBar(int position);
    // The operator's changes stored since the last read evaluation, into SET_IMG.
    void takeSettings();
    // SET_IMG's settings past the polled map := DEV_IMG's, before DEV_IMG is shown whole.
    void takeShownSettings();
    void post(const ExchangeEvent& event);
    // The port's failure as the operator is told it.
    void postPortFailed();
    void publishExchange(bool readTaken);

    // Buffers, all 256 bytes, 0 at start.
    Image RX_BUF{};   // bytes of the reply in arrival order
    Image RX_IMG{};   // register data of the last accepted read reply
    Image DEV_IMG{};  // what the controller is known to hold
    Image SET_IMG{};  // what the controller should hold

    int RX_LEN = 0;        // bytes in RX_BUF since the last send
    bool WR_PEND = false;  // a write of WR_REG is due at the next send
    int WR_REG = 0;        // register to write; also the last difference the scan met
    int LINK_CNT = 0;      // LINK_HOLD on an accepted read, -1 per failed exchange; 0 = down
    int FIND_CNT = FIND_REPLIES;  // > 0: fit the module panels at the next accepted read
    int REG_CNT = MAP_96.REG_CNT;
    int IMG_LEN = MAP_96.IMG_LEN;
    bool LOADING = false;  // an upload of a loaded configuration is running

    bool SEND_TIM = true;  // the send timer runs; once off, only a restart turns it on
    bool TIMEOUT = false;  // an evaluation is due one interval after the last send

    Request sent_{};  // the request of the last send, for the evaluation's record

    Port& port_;
    OperatorInput& input_;
    // The operator's changes waiting for the next read evaluation: the values and, per byte,
    // the bits they set.
    Image settings_{};
    Image settingBits_{};
    bool pressed_[2] = {};      // the run and the service command: pressed, not yet sent
    int rejects_ = 0;           // exception replies to the pending write, in a row
    bool uploadEnded_ = false;  // the reply being evaluated ended the upload
    std::vector<int> refused_;  // registers given up during the running upload, in order
    int loadBar_ = 0;           // the upload bar's position, as last published

    // Events and the running state are published when the outermost handler ends.
    class Scope;
    int depth_ = 0;
    bool runningPublished_ = true;
    std::vector<ExchangeEvent> events_;
};

}  // namespace zarvo
