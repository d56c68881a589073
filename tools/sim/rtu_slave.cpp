// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/rtu_slave.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "link/frames.h"

namespace zarvo::sim {

namespace {

// Cuts the byte stream from the line into requests, answers them from the controller model and
// spoils replies as the fault switches ask. run() collects bytes in rx_ and moves the model on,
// takeFrame() removes one request at a time, and serve() decides whether it deserves an answer.
// buildReply() applies the request to the model and fetches the encoded reply from the pipe, which
// sendReply() then puts on the line. open() must succeed before run() is called.
constexpr int REGISTER_COUNT = 128;
constexpr int REQUEST_LENGTH = 8;  // functions 3 and 6: address, function, 2 + 2 bytes, CRC
// Longest wait for bytes in one round of run(), so the model keeps moving while the line is idle.
constexpr int MODEL_STEP_MS = 50;
constexpr int GARBAGE_BYTES = 3;

std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void sleepMs(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The end of a frame: 3.5 character times (11 bits each) of silence, but not less than a
// pseudo-terminal's scheduling jitter.
int silenceMs(int baud) {
    return std::max(20, (35 * 1000 + baud - 1) / baud);
}

}  // namespace

// Options and model are held by reference and must outlive the slave. The generator feeds only the
// garbage bytes, so the same seed gives the same garbage.
RtuSlave::RtuSlave(const SimOptions& options, ControllerModel& model)
    : options_(options), model_(model), random_(options.model.seed + 1) {}

// open() can stop halfway, so each handle is tested before it is released.
RtuSlave::~RtuSlave() {
    if (log_) std::fclose(log_);
    if (mapping_) modbus_mapping_free(mapping_);
    if (modbus_) modbus_free(modbus_);
}

bool RtuSlave::open(std::string& error) {
    if (!line_.open(options_.device, options_.model.baud, error)) return false;
    if (!replies_.open(error)) return false;
    // The context never opens the device: its "socket" is the pipe, so that every reply
    // libmodbus builds (CRC included) comes back here to be sent, delayed or spoiled.
    modbus_ = modbus_new_rtu(options_.device.c_str(), options_.model.baud, 'N', 8, 1);
    // Only holding registers are mapped; coils, discrete inputs and input registers get a size of
    // 0.
    mapping_ = modbus_mapping_new(0, 0, REGISTER_COUNT, 0);
    if (!modbus_ || !mapping_) {
        error = "libmodbus: " + std::string(modbus_strerror(errno));
        return false;
    }
    modbus_set_slave(modbus_, options_.model.address);
    modbus_set_socket(modbus_, replies_.writeEnd());
    if (!options_.logPath.empty()) {
        log_ = std::fopen(options_.logPath.c_str(), "w");
        if (!log_) {
            error = options_.logPath + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

int RtuSlave::run(const volatile std::sig_atomic_t& stop,
                  const volatile std::sig_atomic_t& silent) {
    const int silence = silenceMs(options_.model.baud);
    std::int64_t lastByteMs = nowMs();
    while (!stop) {
        int timeout = MODEL_STEP_MS;
        if (!rx_.empty()) {
            // Waits just for the rest of the silence: with 20 ms needed and the last byte 7 ms
            // old, 13 ms remain. Once the time has passed the clamp gives 0, so the call does not
            // wait and the frame is closed in this round.
            timeout = static_cast<int>(
                std::clamp<std::int64_t>(lastByteMs + silence - nowMs(), 0, MODEL_STEP_MS));
        }
        switch (line_.receive(timeout, rx_)) {
            case RawLine::Received::Bytes:
                lastByteMs = nowMs();
                break;
            case RawLine::Received::Nothing:
                break;
            case RawLine::Received::Gone:
                std::fprintf(stderr, "zarvo-sim: линия пропала\n");
                return 0;
            case RawLine::Received::Failed:
                std::fprintf(stderr, "zarvo-sim: %s\n", line_.error().c_str());
                return 1;
        }
        model_.advance(nowMs());
        // One receive may bring several requests, so frames are taken until none is complete. Two
        // good requests in 16 bytes are both served in this round.
        std::vector<std::uint8_t> frame;
        while (takeFrame(nowMs() - lastByteMs >= silence, frame)) serve(frame, silent);
    }
    return 0;
}

// A function 3 or 6 request with a good CRC is taken at its eighth byte, without waiting. Anything
// else waits for silence and is then taken whole. With 10 bytes that begin with a good request, 8
// go out at once and the other 2 stay in rx_ until silence or more bytes complete them.
bool RtuSlave::takeFrame(bool silenceSeen, std::vector<std::uint8_t>& frame) {
    if (rx_.empty()) return false;
    std::size_t length = 0;
    if (rx_.size() >= REQUEST_LENGTH &&
        (rx_[1] == READ_HOLDING_REGISTERS || rx_[1] == WRITE_SINGLE_REGISTER) &&
        crcMatches(rx_.data(), REQUEST_LENGTH)) {
        length = REQUEST_LENGTH;
    } else if (silenceSeen) {
        length = rx_.size();
    } else {
        return false;
    }
    frame.assign(rx_.begin(), rx_.begin() + static_cast<std::ptrdiff_t>(length));
    rx_.erase(rx_.begin(), rx_.begin() + static_cast<std::ptrdiff_t>(length));
    return true;
}

void RtuSlave::serve(const std::vector<std::uint8_t>& frame, bool silent) {
    // Logged before the checks, so the log also shows spoiled frames and those for other slaves.
    logRequest(frame);
    // A frame with a bad CRC or for another slave gets no reply, as on a real bus.
    if (frame.size() < 3 || !crcMatches(frame.data(), static_cast<int>(frame.size()))) return;
    const std::uint8_t address = frame[0];
    if (address != options_.model.address && address != MODBUS_BROADCAST_ADDRESS) return;
    // Counts only frames with a good CRC and a matching or broadcast address, including those left
    // unanswered. The fault switches go by this number.
    const long number = ++requests_;
    const FaultSwitches& faults = options_.faults;
    // Leaves before buildReply(), so a write received while silent does not reach the model. With
    // silentAfter at 2, requests 1 and 2 pass and the third does not; a negative value turns the
    // switch off.
    if (silent || (faults.silentAfter >= 0 && number > faults.silentAfter)) return;
    std::vector<std::uint8_t> reply = buildReply(frame);
    if (reply.empty() || address == MODBUS_BROADCAST_ADDRESS) return;
    // The request has already been carried out here; only its reply is lost, so a master that
    // repeats a write applies it twice.
    if (faults.dropEvery > 0 && number % faults.dropEvery == 0) return;
    sendReply(std::move(reply), number);
}

std::vector<std::uint8_t> RtuSlave::buildReply(const std::vector<std::uint8_t>& request) {
    const std::int64_t now = nowMs();
    model_.advance(now);
    const int function = request[1];
    int written = 0;
    if ((function == READ_HOLDING_REGISTERS || function == WRITE_SINGLE_REGISTER) &&
        request.size() != REQUEST_LENGTH) {
        written =
            modbus_reply_exception(modbus_, request.data(), MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE);
    } else if (function == READ_HOLDING_REGISTERS) {
        // Has to precede the copy below, or the storm's inverted status would miss this reply.
        model_.beforeRead();
        // The whole register set is refreshed whatever range was asked for; libmodbus checks the
        // range and picks the registers from the mapping.
        for (int reg = 0; reg < REGISTER_COUNT; ++reg)
            mapping_->tab_registers[reg] = model_.read(reg);
        written = modbus_reply(modbus_, request.data(), static_cast<int>(request.size()), mapping_);
    } else if (function == WRITE_SINGLE_REGISTER) {
        // Modbus sends the high byte first: 0x00 0x5E is register 94.
        const int reg = request[2] << 8 | request[3];
        const auto value = static_cast<std::uint16_t>(request[4] << 8 | request[5]);
        const ControllerModel::WriteResult result = model_.write(reg, value, now);
        if (result == ControllerModel::WriteResult::DeviceFailure) {
            written = modbus_reply_exception(modbus_, request.data(),
                                             MODBUS_EXCEPTION_SLAVE_OR_SERVER_FAILURE);
        } else if (result == ControllerModel::WriteResult::IllegalAddress) {
            written = modbus_reply_exception(modbus_, request.data(),
                                             MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS);
        } else {
            // The model has accepted the write, and libmodbus answers function 6 by echoing the
            // request. It also stores the value in the mapping, which the next read overwrites
            // from the model.
            written =
                modbus_reply(modbus_, request.data(), static_cast<int>(request.size()), mapping_);
        }
    } else {
        written =
            modbus_reply_exception(modbus_, request.data(), MODBUS_EXCEPTION_ILLEGAL_FUNCTION);
    }
    // libmodbus returns -1 on failure, which becomes an empty reply that serve() does not send.
    std::vector<std::uint8_t> reply(static_cast<std::size_t>(std::max(written, 0)));
    reply.resize(reply.empty() ? 0 : replies_.read(reply.data(), reply.size()));
    return reply;
}

void RtuSlave::sendReply(std::vector<std::uint8_t> reply, long number) {
    const FaultSwitches& faults = options_.faults;
    // Must run before garbage is added: the last byte is still part of the CRC here, and XOR with
    // a nonzero value always changes it. serve() has already turned away empty replies, so back()
    // is valid.
    if (faults.corruptEvery > 0 && number % faults.corruptEvery == 0) reply.back() ^= 0x5A;
    if (faults.garbageEvery > 0 && number % faults.garbageEvery == 0) {
        for (int i = 0; i < GARBAGE_BYTES; ++i)
            reply.push_back(static_cast<std::uint8_t>(random_()));
    }
    sleepMs(faults.lateMs);
    // Without splitting, one chunk covers the whole reply. With splitBytes at 3, an 8-byte reply
    // goes out as 3, 3 and 2 bytes, with a pause before the second and the third.
    const std::size_t chunk =
        faults.splitBytes > 0 ? static_cast<std::size_t>(faults.splitBytes) : reply.size();
    for (std::size_t at = 0; at < reply.size(); at += chunk) {
        if (at > 0) sleepMs(faults.splitGapMs);
        if (!writeAll(reply.data() + at, std::min(chunk, reply.size() - at))) return;
    }
}

bool RtuSlave::writeAll(const std::uint8_t* bytes, std::size_t count) {
    return line_.writeAll(bytes, count, 1000);  // nobody reads the far end
}

void RtuSlave::logRequest(const std::vector<std::uint8_t>& frame) {
    if (!log_) return;
    for (std::size_t i = 0; i < frame.size(); ++i) {
        std::fprintf(log_, i == 0 ? "%02X" : " %02X", frame[i]);
    }
    std::fputc('\n', log_);
    // Flushed after each request, so a test can read the log while the simulator runs.
    std::fflush(log_);
}

}  // namespace zarvo::sim
