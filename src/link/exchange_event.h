#pragma once

namespace zarvo {

// Something the exchange tells the operator, as a value; the window words it.
struct ExchangeEvent {
    enum class Kind {
        PortFailed,    // the port failed: nothing more is sent
        WriteRefused,  // the controller refused the write of `reg` and it was given up
        UploadDone,    // every difference of a loaded configuration was written
    };
    Kind kind;
    int reg = -1;                // WriteRefused: the register
    bool uploadAborted = false;  // WriteRefused: the upload running ended with it

    friend bool operator==(const ExchangeEvent& a, const ExchangeEvent& b) {
        return a.kind == b.kind && a.reg == b.reg && a.uploadAborted == b.uploadAborted;
    }
};

}  // namespace zarvo
