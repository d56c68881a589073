// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>

namespace zarvo {

// Why a port failed: its name and the operating system's reason.
struct PortFailure {
    QString port;
    QString reason;
};

// What the exchange needs of a serial port. The application gives it the real port, the
// tests a fake that records frames and feeds replies.
class Port {
public:
    virtual ~Port() = default;
    // Hands `count` bytes to the line; false when the port is not open or the write failed.
    virtual bool write(const std::uint8_t* bytes, int count) = 0;
    // Returns at once with up to `maxCount` waiting bytes (0 when none), or -1 on failure.
    virtual int read(std::uint8_t* bytes, int maxCount) = 0;
    // Drops every byte waiting to be read: what is still arriving from an earlier exchange
    // must not be taken as the reply to the next request.
    virtual void discardInput() {
        std::uint8_t bytes[256];
        for (int rounds = 0; rounds < 64 && read(bytes, sizeof bytes) > 0; ++rounds) {
        }
    }
    // The last failure of an open, a read, a write or the device; empty when none is known.
    virtual PortFailure lastFailure() const { return {}; }
};

}  // namespace zarvo
