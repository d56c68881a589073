// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <modbus.h>

#include "platform/raw_line.h"
#include "sim/controller_model.h"
#include "sim/sim_options.h"

namespace zarvo::sim {

// The controller's side of the serial line. Frames requests itself (a request ends with its
// eighth byte when that closes a good CRC, otherwise with a silence on the line), so that it
// can log every request and put faults on the replies; libmodbus builds the replies.
class RtuSlave {
public:
    RtuSlave(const SimOptions& options, ControllerModel& model);
    ~RtuSlave();
    RtuSlave(const RtuSlave&) = delete;
    RtuSlave& operator=(const RtuSlave&) = delete;

    // Opens the line (raw, 8N1 at the given speed) and the request log.
    bool open(std::string& error);
    // Serves requests until `stop` is set or the line goes away; while `silent` is set no
    // request is answered. Returns the exit status.
    int run(const volatile std::sig_atomic_t& stop, const volatile std::sig_atomic_t& silent);

private:
    bool takeFrame(bool silenceSeen, std::vector<std::uint8_t>& frame);
    void serve(const std::vector<std::uint8_t>& frame, bool silent);
    std::vector<std::uint8_t> buildReply(const std::vector<std::uint8_t>& request);
    void sendReply(std::vector<std::uint8_t> reply, long number);
    bool writeAll(const std::uint8_t* bytes, std::size_t count);
    void logRequest(const std::vector<std::uint8_t>& frame);

    const SimOptions& options_;
    ControllerModel& model_;
    RawLine line_;
    BytePipe replies_;  // libmodbus writes each reply here; the slave sends it on
    modbus_t* modbus_ = nullptr;
    modbus_mapping_t* mapping_ = nullptr;
    std::FILE* log_ = nullptr;
    std::vector<std::uint8_t> rx_;
    long requests_ = 0;
    std::mt19937 random_;
};

}  // namespace zarvo::sim
