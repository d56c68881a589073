#pragma once

#include <QString>
#include <vector>

#include "image/register_image.h"
#include "link/exchange_view.h"
#include "link/port.h"

namespace zarvo {

extern const char* const PORT_ERROR_TEXT;
extern const char* const UPLOAD_DONE_TEXT;

// The poll-and-write cycle. Each send tick sends one request (a write of WR_REG while a write
// is pending, otherwise a read of the whole map); the evaluation one interval later takes what
// arrived as the reply. The window reaches the controller only by changing SET_IMG; the cycle
// finds the first writable difference from DEV_IMG and writes it, one register per two
// exchanges. Timers are not owned here: a clock calls tick() (see ExchangeClock), tests call
// the handlers directly.
class Exchange {
public:
    Exchange(Port& port, ExchangeView& view);

    // Buffers, all 256 bytes, 0 at start.
    Image RX_BUF{};   // bytes of the reply in arrival order
    Image RX_IMG{};   // register data of the last accepted read reply
    Image DEV_IMG{};  // what the controller is known to hold
    Image SET_IMG{};  // what the controller should hold

    int RX_LEN = 0;        // bytes in RX_BUF since the last send
    bool WR_PEND = false;  // a write of WR_REG is due at the next send
    int WR_REG = 0;        // register to write; also the last difference the scan met
    int LINK_CNT = 0;      // 10 after an accepted read, -1 per failed exchange; 0 = link down
    int FIND_CNT = 5;      // > 0: fit the module panels at the next accepted read
    int REG_CNT = MAP_96.REG_CNT;
    int IMG_LEN = MAP_96.IMG_LEN;
    bool LOADING = false;  // an upload of a loaded configuration is running

    bool SEND_TIM = true;  // the send timer runs; once off, only a restart turns it on
    bool TIMEOUT = false;  // an evaluation is due one interval after the last send

    // Writes answered by an exception reply in a row before the register is given up.
    static constexpr int MAX_REJECTS = 3;
    static constexpr int LOAD_BAR_MAX = 70;

    // One period of the clock: the evaluation of the request in flight, then the next send.
    void tick();
    void SEND_TIMTimer();
    void COMPORTRxChar(int count);
    void TIMEOUTTimer();

    // The port reported a read or resource error outside a read (the far end vanished).
    void receiveFailed();
    // A port failure found outside the exchange (opening at start-up, changing the port): no
    // more sending, and the link counts as down.
    void stopSending();
    // The exchange state of a fresh start, without touching the buffers.
    void resetState();
    // The offline reset: lamps gray, version text empty, upload ended without a message.
    void clearIndication();
    // SET_IMG already holds the loaded file: start its upload.
    void startUpload();

private:
    void evaluateRead();
    void evaluateWrite();
    void evaluateOther();
    void evaluateBad();
    void giveUpWrite();
    void portFailed();
    // The port is gone for good: link counter 0 and the offline indication.
    void linkLost();
    void post(MessageKind kind, const QString& text, const QString& informative = QString());

    Port& port_;
    ExchangeView& view_;
    int rejects_ = 0;           // exception replies to the pending write, in a row
    bool uploadEnded_ = false;  // the reply being evaluated ended the upload
    std::vector<int> refused_;  // registers given up during the running upload, in order

    // Message boxes wait until the outermost handler has run all its steps, so that a box
    // that runs a nested event loop cannot interleave with this handler's remaining steps.
    struct Message {
        MessageKind kind;
        QString text;
        QString informative;
    };
    class Scope;
    int depth_ = 0;
    std::vector<Message> messages_;
};

}  // namespace zarvo
