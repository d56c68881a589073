// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <vector>

namespace zarvo {

// Something the exchange tells the operator, as a value; the window words it.
struct ExchangeEvent {
    enum class Kind {
        PortFailed,    // the port failed: nothing more is sent
        WriteRefused,  // the controller refused the write of `reg` and it was given up
        UploadDone,    // a loaded configuration was written, but for the `refused` registers
    };
    Kind kind;
    int reg = -1;              // WriteRefused: the register
    std::vector<int> refused;  // UploadDone: the registers given up during the upload, in order
    QString port;              // PortFailed: the port's name ...
    QString reason;            // ... and the operating system's reason, when known

    friend bool operator==(const ExchangeEvent& a, const ExchangeEvent& b) {
        return a.kind == b.kind && a.reg == b.reg && a.refused == b.refused && a.port == b.port &&
               a.reason == b.reason;
    }
};

}  // namespace zarvo
