// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <string>

#include "sim/controller_model.h"

namespace zarvo::sim {

// Faults the slave can put on the line, for tests of the master. Counts are of the requests
// addressed to this slave with a good CRC, the first being 1; 0 (or -1) switches a fault off.
struct FaultSwitches {
    int dropEvery = 0;      // no reply to every Nth request (the request is still carried out)
    int corruptEvery = 0;   // the CRC of every Nth reply is wrong
    int garbageEvery = 0;   // every Nth reply has stray bytes after it
    int rejectWrite = -1;   // a write of this register gets the exception "slave device failure"
    int lateMs = 0;         // every reply goes out this late
    int splitBytes = 0;     // every reply goes out in chunks of this many bytes ...
    int splitGapMs = 0;     // ... with this much silence between them
    long silentAfter = -1;  // no reply at all after this many requests
};

struct SimOptions {
    std::string device;     // the serial line, e.g. one end of a socat pty pair
    std::string imagePath;  // a .dat file: 256 raw bytes of registers 0..127
    std::string logPath;    // every request received, in hex, one a line
    ModelSettings model;
    bool firmwareGiven = false;
    bool modulesGiven = false;
    FaultSwitches faults;
};

enum class SimCommand { Run, Help, Version, Error };

// Fills `options` from the command line `arguments` (without the program's name). For Help and
// Version `text` is what to print on standard output, for Error the fault for standard error.
SimCommand parseOptions(const QStringList& arguments, SimOptions& options, std::string& text);

}  // namespace zarvo::sim
