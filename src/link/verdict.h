// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "link/frames.h"

namespace zarvo {

// What one exchange came to, for the operator's diagnostics. It refines the evaluation's
// ReplyKind: a Bad reply is told apart by what arrived, and a read reply by whether the
// evaluation took it in.
enum class VerdictKind {
    ReadAccepted,    // a read reply, taken into the image
    ReadPassed,      // a good read reply, not taken in because a write is due
    WriteConfirmed,  // the controller echoed a write
    Exception,       // an exception reply to the request
    Unexpected,      // a good frame of another function
    WrongAddress,    // a good frame from another slave address
    WrongLength,     // a good frame of the request's function, not of the reply's length
    WrongEcho,       // a good echo of another write than the one sent
    NoReply,         // nothing arrived
    CrcError,        // a frame of the expected length, or none found, with a wrong CRC
    TooShort,        // fewer bytes than the reply needs, and no good frame among them
    TooLong,         // a good frame followed by stray bytes
    Joined,          // two good frames one after the other
};

struct Verdict {
    VerdictKind kind = VerdictKind::NoReply;
    int firstReg = 0;  // reads: the registers asked for; writes: the register echoed
    int lastReg = 0;
    int value = 0;    // writes: the value echoed
    int code = 0;     // exceptions: the exception code; Unexpected: the function;
                      // WrongAddress: the address the frame came from
    int echoReg = 0;  // WrongEcho: the register and value the echo carried, for words only
    int echoValue = 0;
    int length = 0;    // bytes that arrived
    int expected = 0;  // bytes the reply to the request takes
    int frameEnd = 0;  // TooLong, Joined: length of the first good frame
};

// The verdict on `length` reply bytes to `request`, as the evaluation's checkReply sees them.
// A good read reply comes out as ReadAccepted; whether it was taken in only the exchange knows.
// The registers it names are the request's: nothing taken from the line indexes an image.
Verdict classifyReply(const Request& request, const std::uint8_t* reply, int length);

// The groups the operator's counters count in.
enum class VerdictGroup { Accepted, Confirmed, NoReply, Damaged, Exception };
VerdictGroup groupOf(VerdictKind kind);
// The exchange failed: nothing usable came back, or the controller refused.
inline bool isFailure(VerdictKind kind) {
    const VerdictGroup group = groupOf(kind);
    return group != VerdictGroup::Accepted && group != VerdictGroup::Confirmed;
}

}  // namespace zarvo
