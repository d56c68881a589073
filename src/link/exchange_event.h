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
        // The upload ended before its end: `written` registers of it were written and nothing
        // more of it will be (`cause` says why).
        UploadInterrupted,
        // A command pressed was not sent and never will be: the link is down (`reg`: its
        // register).
        CommandDropped,
        // The operator's changes to the `refused` registers were not written and were given up:
        // the controller's settings changed while the link was down, or the line changed.
        EditsDropped,
    };
    // Why an upload or the operator's changes were given up.
    enum class Cause {
        None,
        LineChanged,      // another port, speed or slave address
        SettingsChanged,  // the controller's settings changed while the link was down
    };
    Kind kind;
    int reg = -1;               // WriteRefused, CommandDropped: the register
    std::vector<int> refused;   // UploadDone: the registers given up during the upload, in order;
                                // EditsDropped: the registers whose changes were given up
    int written = 0;            // UploadInterrupted: registers of the upload written
    Cause cause = Cause::None;  // UploadInterrupted, EditsDropped
    QString port;               // PortFailed: the port's name ...
    QString reason;             // ... and the operating system's reason, when known

    friend bool operator==(const ExchangeEvent& a, const ExchangeEvent& b) {
        return a.kind == b.kind && a.reg == b.reg && a.refused == b.refused &&
               a.written == b.written && a.cause == b.cause && a.port == b.port &&
               a.reason == b.reason;
    }
};

}  // namespace zarvo
