// SPDX-License-Identifier: GPL-3.0-or-later
// The exchange with the window's real field bindings, commands and configuration actions,
// driven by a fuzz input read as a script: ticks answered by a simulated controller, by
// arbitrary bytes or by damaged replies, all delivered in arbitrary pieces; operator entries
// (committed, taken back or left uncommitted), choices, lamp clicks, commands and loaded files;
// controller changes, refused writes, a firmware that switches the map, port failures. After
// every step:
// - a write request is for a register that the operator touched or a loaded file changed and
//   that is writable and inside the polled map, and changes only bits a control holds (a load
//   aside); a command register is written only for a press of its
//   button (once, or again while that write is unconfirmed), never for a file or a difference;
// - bytes 232..255 of DEV_IMG stay 0, RX_LEN stays within RX_BUF, LINK_CNT within 0..10;
// - no message box opens while one with the same texts is still open;
// - once the line has settled at the end, every box and button shows what the controller holds.
// The journal is attached throughout. What the oracle expects comes from models of its own
// (control_model.h, operator_bits.h), written from the register map, never from the field
// table or the bindings under test.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <deque>
#include <memory>
#include <random>

#include "fuzz/control_model.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/operator_bits.h"
#include "journal/journal_observer.h"
#include "link/exchange.h"
#include "link/exchange_line.h"
#include "support/exchange_rig.h"
#include "support/fake_port.h"
#include "support/frame_bytes.h"
#include "ui/app/operator_buttons.h"
#include "ui/app/window_view.h"
#include "ui/bindings/field_bindings.h"
#include "ui/operator/dialogs.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/limited_line_edit.h"
#include "ui/window/main_window.h"

namespace zarvo::fuzz {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The operator's side of the boxes: each message box stays open until the operator closes it,
// and while one is open the window takes no input (the boxes are application-modal).
class BoxOperator : public Dialogs {
public:
    void message(MessageKind, const QString& text, const QString& informative) override {
        open(text + QLatin1Char('\n') + informative);
    }
    bool question(const QString&) override { return true; }
    void fileError(const QString& text, const QString& reason) override {
        open(text + QLatin1Char('\n') + reason);
    }
    QString saveFileName(const QString&) override { return {}; }
    QString openFileName(const QString&) override { return fileName; }

    void closeOldest() {
        if (!boxes.empty()) boxes.pop_front();
    }

    std::deque<QString> boxes;
    QString fileName;

private:
    void open(const QString& text) {
        FUZZ_CHECK(std::find(boxes.begin(), boxes.end(), text) == boxes.end(),
                   "a second box with the texts of an open one");
        boxes.push_back(text);
    }
};

// The window and its bindings, built once (building them is what costs) and put back to the
// same state before every input: every control showing an all-zero image, the lamps gray.
struct Window {
    MainWindow window;
    FieldBindings fields{window};
    QList<LimitedLineEdit*> edits = window.findChildren<LimitedLineEdit*>();
    QList<ComboBox*> lists = window.findChildren<ComboBox*>();
    std::vector<QAbstractButton*> choices;  // check boxes and radio buttons
    // The oracle's model of the boxes and buttons, each with its control.
    std::vector<std::pair<fuzz::ControlState, QAbstractButton*>> modelled;

    Window() {
        for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
            if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) choices.push_back(b);
        }
        for (fuzz::ControlState& state : fuzz::controlStates()) {
            auto* button = window.findChild<QAbstractButton*>(state.name);
            if (!button) qFatal("the oracle's model names no control %s", qPrintable(state.name));
            modelled.emplace_back(std::move(state), button);
        }
    }
};

// The exchange with its commands on a fake line, wired to the window as the application
// wires them: the window's input, the window view following the exchange, the buttons.
struct Session {
    Window& w;
    MainWindow& window = w.window;
    FieldBindings& fields = w.fields;
    BoxOperator dialogs;
    test::FakePort port;
    WindowInput input{*window.CTRL};
    Exchange exchange{port, input};
    const CycleState& state = exchange.state();
    WindowView view{window, fields, dialogs, exchange};
    // The journal follows every record and event, as in the window: nothing from the line may
    // make it index an image by a number read from the line.
    Journal journal;
    JournalObserver observer{exchange, journal, [](const Verdict& v) { return verdictText(v); }};
    OperatorButtons buttons{*window.CTRL, exchange, dialogs};

    Session(Window& window, const QString& fileName) : w(window) {
        dialogs.fileName = fileName;
        for (LimitedLineEdit* edit : w.edits) edit->revert();  // no entry left from the last input
        fields.ShowImage(Image{});
        exchange.resetState();
        exchange.clearIndication();
    }
};

// The registers the operator touched or a loaded file changed and that have not been brought
// in line with the controller's image since, and the command presses not yet sent. A write of
// any other register is a write nobody asked for. Which register a control stands for is the
// oracle's own model (control_model.h), not the bindings it checks.
class Requested {
public:
    // The operator touched the control standing for `reg`.
    void touched(int reg) {
        if (reg < 0 || isCommandRegister(reg)) return;  // commands are written for presses only
        changed_[static_cast<std::size_t>(reg)] = true;
    }
    // Runs a load and marks every register it changed in SET_IMG.
    template <typename Action>
    void byLoad(Session& s, Action action) {
        const Image setBefore = s.state.SET_IMG;
        action();
        for (int reg = 0; reg < IMAGE_SIZE / 2; ++reg) {
            if (isCommandRegister(reg) || !differs(setBefore, s.state.SET_IMG, reg)) continue;
            changed_[static_cast<std::size_t>(reg)] = true;
            loaded_[static_cast<std::size_t>(reg)] = true;
        }
    }
    // A command button stored its command.
    void press(int reg) { command(reg).pressed = true; }
    // After a send: a write of a command register carries its press; while that write stays
    // pending it may be sent again (a run command whose reply was lost), a service command not.
    void sent(Session& s, int writtenReg) {
        for (int reg : {RUN_CMD_REG, SERVICE_CMD_REG}) {
            Command& c = command(reg);
            if (reg == writtenReg) c.pressed = false;
            c.resendable = s.state.WR_PEND && s.state.WR_REG == reg;
        }
    }
    // A register whose SET_IMG value equals the controller's image, with no change of the
    // operator's still to be taken in, is settled: a later write of it needs a new change. A
    // pending write is not settled: it is sent again with what SET_IMG holds, since its
    // confirmation may be the one that was lost.
    void settle(Session& s) {
        for (int reg = 0; reg < IMAGE_SIZE / 2; ++reg) {
            if (s.state.WR_PEND && reg == s.state.WR_REG) continue;
            const bool waiting = s.state.settingBits[highByteOf(reg)] != 0 ||
                                 s.state.settingBits[lowByteOf(reg)] != 0;
            if (!waiting && !differs(s.state.SET_IMG, s.state.DEV_IMG, reg)) {
                changed_[static_cast<std::size_t>(reg)] = false;
                loaded_[static_cast<std::size_t>(reg)] = false;
            }
        }
    }
    // A loaded file may change any bit of a register; a control only its own.
    bool loaded(int reg) const { return loaded_[static_cast<std::size_t>(reg)]; }
    bool asked(int reg) {
        if (!isCommandRegister(reg)) return changed_[static_cast<std::size_t>(reg)];
        return command(reg).pressed || command(reg).resendable;
    }

private:
    struct Command {
        bool pressed = false;     // pressed since its last write went out
        bool resendable = false;  // its write is out and still pending
    };
    Command& command(int reg) { return reg == RUN_CMD_REG ? run_ : service_; }
    static bool differs(const Image& a, const Image& b, int reg) {
        return a[highByteOf(reg)] != b[highByteOf(reg)] || a[lowByteOf(reg)] != b[lowByteOf(reg)];
    }
    std::array<bool, IMAGE_SIZE / 2> changed_{};
    std::array<bool, IMAGE_SIZE / 2> loaded_{};
    Command run_, service_;
};

// One input played as a script against a session, checked after every step.
class Run {
public:
    Run(Session& s, FuzzInput& in) : s_(s), in_(in) {
        // A controller with random registers and a firmware of either map.
        std::mt19937 random(in_.word());
        for (int reg = 0; reg < MAP_116.REG_CNT; ++reg)
            setRegisterValue(controller_.registers(), reg, static_cast<std::uint16_t>(random()));
        setRegisterValue(controller_.registers(), FIRMWARE_REG,
                         static_cast<std::uint16_t>((in_.below(2) ? 3 : 2) << 8));
    }

    void play() {
        while (!in_.empty()) {
            step();
            check();
        }
        tick();  // what is still in flight is evaluated too
        check();
        settle();
    }

    // The line turns healthy and stays so until nothing is left to write; then every box and
    // button shows what the controller holds, by the oracle's own model. A change the operator
    // made that was never collected, or shown one way and collected another, is found here.
    void settle() {
        if (!s_.exchange.isSending()) return;  // the port failed for good
        controller_.connected = true;
        refuseWrites_ = false;
        int quiet = 0;
        for (int i = 0; i < 400 && quiet < 3; ++i) {
            tick();
            deliver(answer());
            check();
            // Reads in a row with the link up: nothing is left to write.
            const bool settled = s_.exchange.linkUp() && !s_.state.WR_PEND &&
                                 s_.port.lastWrite()[1] == READ_HOLDING_REGISTERS;
            quiet = settled ? quiet + 1 : 0;
        }
        if (quiet < 3) return;  // refused or out-of-map registers keep it from settling
        const bool masksPolled = s_.state.REG_CNT == MAP_116.REG_CNT;
        for (const auto& [state, button] : s_.w.modelled) {
            if (state.mask && !masksPolled) continue;
            const int shown = state.shown(controller_.registers());
            if (shown < 0) continue;
            FUZZ_CHECK(button->isChecked() == (shown == 1),
                       "a box or button shows other than the controller holds once settled");
        }
    }

private:
    void step() {
        switch (in_.below(16)) {
            case 0:
            case 1:
            case 2:
                tick();
                deliver(answer());
                break;
            case 3:
                tick();  // no answer
                break;
            case 4:
                tick();
                deliver(in_.bytes(static_cast<std::size_t>(in_.byte() + in_.byte())));
                break;
            case 5:
                tick();
                deliver(damaged(answer()));
                break;
            case 6:  // bytes that come late, between two ticks
                deliver(in_.bytes(static_cast<std::size_t>(in_.below(16))));
                break;
            case 7:
                operate([this] { edit(); });
                break;
            case 8:
                operate([this] { command(); });
                break;
            case 9:
                operate([this] { load(); }, true);
                break;
            case 10: {  // the controller changes a register of its own
                const int reg = in_.below(MAP_116.REG_CNT);
                setRegisterValue(controller_.registers(), reg, in_.word());
                break;
            }
            case 11:
                refuseWrites_ = !refuseWrites_;
                break;
            case 12:
                controller_.connected = !controller_.connected;
                break;
            case 13:  // another firmware, of either map
                setRegisterValue(controller_.registers(), FIRMWARE_REG,
                                 static_cast<std::uint16_t>(in_.below(5) << 8 | in_.byte()));
                break;
            case 14:
                s_.dialogs.closeOldest();
                break;
            default:
                portFault();
                break;
        }
    }

    // One clock period; a write request in it is checked against what was asked for.
    void tick() {
        const std::size_t sent = s_.port.written.size();
        const int map = std::max(s_.state.REG_CNT, mapSinceChoice_);
        // What was asked for before this send: the send itself uses up a command's press.
        Requested asked = requested_;
        const Image deviceBefore = s_.state.DEV_IMG;
        const int rejectsBefore = s_.state.rejects;
        const Bytes evaluated = request();
        s_.exchange.tick();
        checkReplyRule(evaluated, deviceBefore, rejectsBefore);
        if (s_.port.written.size() != sent) arrived_.clear();
        mapSinceChoice_ = s_.state.WR_PEND ? std::max(map, s_.state.REG_CNT) : 0;
        const bool wrote = s_.port.written.size() != sent && s_.port.lastWrite().size() == 8 &&
                           s_.port.lastWrite()[1] == 6;
        requested_.sent(s_, wrote ? (s_.port.lastWrite()[2] << 8 | s_.port.lastWrite()[3]) : -1);
        if (s_.port.written.size() == sent) return;
        const Bytes& frame = s_.port.lastWrite();
        FUZZ_CHECK(frame.size() == 8, "a request is 8 bytes");
        FUZZ_CHECK(frame[1] == 3 || frame[1] == 6, "a request reads or writes one register");
        if (frame[1] == 3) {
            const int count = frame[4] << 8 | frame[5];
            FUZZ_CHECK(count == MAP_96.REG_CNT || count == MAP_116.REG_CNT, "a read of a map");
            return;
        }
        const int reg = frame[2] << 8 | frame[3];
        FUZZ_CHECK(reg < MAP_116.REG_CNT && reg < map, "a write past the polled map");
        FUZZ_CHECK(mayWrite(reg), "a write of a status register or of the module count");
        FUZZ_CHECK(asked.asked(reg), "a write nobody asked for");
        // The oracle's own model of the controls, not the field table the bindings walk.
        static const auto controlBits = operatorBits();
        const int value = frame[4] << 8 | frame[5];
        if (!isCommandRegister(reg) && !asked.loaded(reg)) {
            FUZZ_CHECK(((value ^ registerValue(deviceBefore, reg)) &
                        ~controlBits[static_cast<std::size_t>(reg)]) == 0,
                       "a write changes bits that no control holds");
        }
    }

    const Bytes& request() const {
        static const Bytes none;
        return s_.port.written.empty() ? none : s_.port.lastWrite();
    }

    // The controller's reply to the request in flight; a refused write gets an exception reply.
    Bytes answer() {
        const Bytes& asked = request();
        if (refuseWrites_ && controller_.connected && asked.size() == 8 && asked[1] == 6)
            return test::withCrc({asked[0], 0x86, 4});
        return controller_.answer(asked);
    }

    Bytes damaged(Bytes reply) {
        switch (in_.below(6)) {
            case 0:  // cut short
                reply.resize(reply.size() * in_.byte() / 256);
                return reply;
            case 1:  // one byte changed
                if (!reply.empty()) reply[in_.byte() % reply.size()] ^= in_.byte() | 1;
                return reply;
            case 2:  // a good CRC over other content
                if (reply.size() < 3) return reply;
                reply.resize(reply.size() - 2);
                reply[in_.byte() % reply.size()] = in_.byte();
                return test::withCrc(reply);
            case 3: {  // two replies run together
                Bytes twice = reply;
                twice.insert(twice.end(), reply.begin(), reply.end());
                return twice;
            }
            case 4:  // a short frame of any address and function, good CRC
                return test::withCrc(
                    {static_cast<std::uint8_t>(in_.below(4)), in_.byte(), in_.byte(), in_.byte()});
            default: {  // a well-formed frame of any function, register and value
                const std::uint8_t functions[] = {3, 6, 0x83, 0x86, in_.byte()};
                const std::uint8_t function = functions[in_.below(5)];
                return test::withCrc({static_cast<std::uint8_t>(in_.below(3)), function, in_.byte(),
                                      in_.byte(), in_.byte(), in_.byte()});
            }
        }
    }

    // Bytes arriving in pieces, each followed by its receive event.
    // CRC-16/MODBUS bit by bit, the oracle's own: the code under test uses a table.
    static bool crcHolds(const Bytes& frame) {
        if (frame.size() < 2) return false;
        std::uint16_t crc = 0xFFFF;
        for (std::size_t i = 0; i + 2 < frame.size(); ++i) {
            crc ^= frame[i];
            for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
        }
        return frame[frame.size() - 2] == (crc & 0xFF) && frame[frame.size() - 1] == (crc >> 8);
    }

    // A reply counts only for the request it answers. Whatever the evaluation took from the
    // line (an image, a confirmation, a refusal) must have come in bytes that answer exactly
    // the request evaluated, by the oracle's own reading of the frames.
    void checkReplyRule(const Bytes& request, const Image& deviceBefore, int rejectsBefore) {
        if (request.size() != 8) return;
        const Image& device = s_.state.DEV_IMG;
        if (request[1] == 6) {
            const int reg = request[2] << 8 | request[3];
            if (registerValue(device, reg) != registerValue(deviceBefore, reg))
                FUZZ_CHECK(arrived_ == request, "a write confirmed by other bytes than its echo");
            if (s_.state.rejects > rejectsBefore) {
                FUZZ_CHECK(arrived_.size() == 5 && arrived_[0] == request[0] &&
                               arrived_[1] == (request[1] | 0x80) && crcHolds(arrived_),
                           "a refusal counted from other bytes than an exception to the write");
            }
            return;
        }
        if (device != deviceBefore) {
            const std::size_t count = static_cast<std::size_t>(request[4] << 8 | request[5]);
            FUZZ_CHECK(arrived_.size() == 5 + 2 * count && arrived_[0] == request[0] &&
                           arrived_[1] == 3 && crcHolds(arrived_),
                       "an image taken from other bytes than the reply to the read");
        }
    }

    void deliver(const Bytes& bytes) {
        // A port whose reads fail takes nothing in: those bytes never reach the exchange.
        if (!s_.port.failRead) arrived_.insert(arrived_.end(), bytes.begin(), bytes.end());
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t piece = std::min<std::size_t>(
                bytes.size() - at, static_cast<std::size_t>(1 + in_.below(64)));
            s_.port.feed(Bytes(bytes.begin() + static_cast<long>(at),
                               bytes.begin() + static_cast<long>(at + piece)));
            s_.exchange.COMPORTRxChar(static_cast<int>(piece));
            at += piece;
        }
    }

    // The window takes no input while a box is open: the operator closes it first.
    template <typename Action>
    void operate(Action action, bool load = false) {
        if (!s_.dialogs.boxes.empty()) {
            s_.dialogs.closeOldest();
            return;
        }
        if (load) {
            requested_.byLoad(s_, action);
        } else {
            action();
        }
    }

    void edit() {
        switch (in_.below(4)) {
            case 0: {
                static const char alphabet[] = "0123456789$xX- +aF";
                QString text;
                for (int n = in_.below(8); n > 0; --n)
                    text += QLatin1Char(alphabet[in_.byte() % (sizeof alphabet - 1)]);
                // Typed over the whole text, then committed, taken back with Escape, or left
                // being typed.
                LimitedLineEdit* entry = s_.w.edits[in_.byte() % s_.w.edits.size()];
                requested_.touched(registerOfControl(entry->objectName()));
                entry->selectAll();
                entry->insertLimited(text);
                const int end = in_.below(3);
                if (end == 0) entry->commit();
                if (end == 1) entry->revert();
                break;
            }
            case 1: {
                QAbstractButton* choice = s_.w.choices[in_.byte() % s_.w.choices.size()];
                requested_.touched(registerOfControl(choice->objectName()));
                choice->click();
                break;
            }
            case 2: {
                ComboBox* list = s_.w.lists[in_.byte() % s_.w.lists.size()];
                requested_.touched(registerOfControl(list->objectName()));
                if (list->count() > 0) list->setCurrentIndex(in_.byte() % list->count());
                break;
            }
            default: {  // a click on an output or relay lamp
                const int at = in_.below(2 * MODULE_COUNT + 4);
                if (at >= 2 * MODULE_COUNT) {
                    requested_.touched(OUTPUT_REG(0));
                    s_.fields.RELAYnMouseUp(at - 2 * MODULE_COUNT + 1);
                } else {
                    requested_.touched(OUTPUT_REG(at / 2));
                    if (at % 2 == 0)
                        s_.fields.OUT1_kMouseUp(at / 2);
                    else
                        s_.fields.OUT2_kMouseUp(at / 2);
                }
                break;
            }
        }
    }

    void command() {
        OperatorCommands& c = s_.buttons.commands;
        // The service buttons store their command only with the link up and modules reported
        // (every question is answered OK).
        const bool service = s_.exchange.linkUp() && moduleCountOf(s_.exchange.deviceImage()) != 0;
        switch (in_.below(5)) {
            case 0:
                c.GO_BUTClick();
                requested_.press(RUN_CMD_REG);
                break;
            case 1:
                c.ST_BUTClick();
                requested_.press(RUN_CMD_REG);
                break;
            case 2:
                c.RES_BUTClick();
                if (service) requested_.press(SERVICE_CMD_REG);
                break;
            case 3:
                c.RESTOREClick();
                if (service) requested_.press(SERVICE_CMD_REG);
                break;
            default:
                c.FINDClick();
                break;
        }
    }

    void load() {
        QFile file(s_.dialogs.fileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
        const Bytes content = in_.bytes(static_cast<std::size_t>(in_.byte() + in_.byte()));
        file.write(reinterpret_cast<const char*>(content.data()),
                   static_cast<qint64>(content.size()));
        file.close();
        s_.buttons.config.LOAD_CFGClick();
    }

    void portFault() {
        // Rare on purpose: once the port has failed the exchange stops for good.
        if (in_.byte() < 0xF0) return;
        if (in_.below(2)) {
            s_.port.failWrite = true;
        } else {
            s_.port.failRead = true;
            s_.exchange.COMPORTRxChar(1);
        }
    }

    void check() {
        const CycleState& e = s_.state;
        FUZZ_CHECK(e.RX_LEN >= 0 && e.RX_LEN <= IMAGE_SIZE, "RX_LEN within RX_BUF");
        FUZZ_CHECK(e.LINK_CNT >= 0 && e.LINK_CNT <= 10, "LINK_CNT within 0..10");
        FUZZ_CHECK(std::all_of(e.DEV_IMG.begin() + MAP_116.IMG_LEN, e.DEV_IMG.end(),
                               [](std::uint8_t b) { return b == 0; }),
                   "DEV_IMG past the map stays 0");
        requested_.settle(s_);
    }

    Session& s_;
    FuzzInput& in_;
    test::SimulatedController controller_{test::passiveController()};
    Requested requested_;
    bool refuseWrites_ = false;
    int mapSinceChoice_ = 0;
    Bytes arrived_;  // every byte delivered since the last request went out  // the largest map in
                     // force since the pending write was chosen
};

}  // namespace
}  // namespace zarvo::fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir dir;
    static zarvo::fuzz::Window window;
    zarvo::fuzz::Session session(window, dir.filePath("fuzz.dat"));
    zarvo::fuzz::FuzzInput input(data, size);
    zarvo::fuzz::Run(session, input).play();
    return 0;
}
