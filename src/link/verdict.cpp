// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/verdict.h"

namespace zarvo {

namespace {

// High byte first: the bytes 0x01 0x2C give 300. Two bytes must be readable at the pointer.
int word(const std::uint8_t* bytes) {
    return bytes[0] << 8 | bytes[1];
}

// The length of the reply `request` asks for (an exception reply when the reply says so).
int expectedLength(const Request& request, const std::uint8_t* reply, int length) {
    // The length test comes first because the function byte exists only from the second byte on; a
    // shorter reply is measured against the request alone.
    if (length >= 2 && (reply[1] & EXCEPTION_FLAG) != 0) return EXCEPTION_REPLY_LENGTH;
    if (request[1] == READ_HOLDING_REGISTERS) return readReplyLength(requestWord(request));
    return WRITE_REPLY_LENGTH;
}

// The length of the shortest good frame that the reply starts with and that is shorter than
// the reply; 0 when there is none.
int firstFrameEnd(const std::uint8_t* reply, int length) {
    // The search stops short of the full length, so a good frame that fills the whole reply gives
    // 0, not its own length.
    for (int end = EXCEPTION_REPLY_LENGTH; end < length; ++end)
        if (crcMatches(reply, end)) return end;
    return 0;
}

// Tells damaged replies apart by their bytes alone. The verdict comes in by value with its
// expected length already set, which the choice between TooShort and CrcError needs.
Verdict badReply(Verdict verdict, const std::uint8_t* reply, int length) {
    if (length == 0) {
        verdict.kind = VerdictKind::NoReply;
        return verdict;
    }
    verdict.frameEnd = firstFrameEnd(reply, length);
    if (verdict.frameEnd > 0) {
        // If 16 bytes arrive and the first 8 are a good frame, the last 8 are checked as a frame
        // of their own: Joined when their CRC fits, TooLong when it does not.
        const bool restIsFrame = crcMatches(reply + verdict.frameEnd, length - verdict.frameEnd);
        verdict.kind = restIsFrame ? VerdictKind::Joined : VerdictKind::TooLong;
    } else {
        // With 8 bytes expected, 6 are TooShort, while 8 or 11 without a good frame at the start
        // are a CrcError.
        verdict.kind = length < verdict.expected ? VerdictKind::TooShort : VerdictKind::CrcError;
    }
    return verdict;
}

}  // namespace

// checkReply decides first whether the reply is good; only a Bad one goes on to the second switch,
// where its mismatch picks the kind. Length and expected length are filled in before that, so
// every verdict carries them.
Verdict classifyReply(const Request& request, const std::uint8_t* reply, int length) {
    Verdict verdict;
    verdict.length = length;
    verdict.expected = expectedLength(request, reply, length);
    const ReplyCheck check = checkReply(request, reply, length);
    switch (check.kind) {
        case ReplyKind::Read:
            verdict.kind = VerdictKind::ReadAccepted;
            verdict.firstReg = requestRegister(request);
            // The range includes its last register: 4 registers from 10 on end at 13.
            verdict.lastReg = verdict.firstReg + requestWord(request) - 1;
            return verdict;
        case ReplyKind::Write:
            verdict.kind = VerdictKind::WriteConfirmed;
            verdict.firstReg = verdict.lastReg = requestRegister(request);
            verdict.value = requestWord(request);
            return verdict;
        case ReplyKind::Exception:
            verdict.kind = VerdictKind::Exception;
            verdict.code = reply[2];
            return verdict;
        case ReplyKind::Bad:
            break;
    }
    switch (check.mismatch) {
        // These two name no field that differs, so badReply looks at the bytes.
        case Mismatch::None:
        case Mismatch::Crc:
            return badReply(verdict, reply, length);
        case Mismatch::Address:
            verdict.kind = VerdictKind::WrongAddress;
            verdict.code = reply[0];
            return verdict;
        case Mismatch::Function:
            verdict.kind = VerdictKind::Unexpected;
            verdict.code = reply[1];
            return verdict;
        case Mismatch::Length:
            verdict.kind = VerdictKind::WrongLength;
            return verdict;
        case Mismatch::Echo:
            verdict.kind = VerdictKind::WrongEcho;
            // The request's register and value stay beside the echoed pair, so both can be shown.
            verdict.firstReg = verdict.lastReg = requestRegister(request);
            verdict.value = requestWord(request);
            verdict.echoReg = word(&reply[2]);
            verdict.echoValue = word(&reply[4]);
            return verdict;
    }
    return verdict;
}

// There is no default label, so a compiler that checks enum switches can point out a kind not
// listed here. Such a kind would count as Damaged, and so as a failure in isFailure().
VerdictGroup groupOf(VerdictKind kind) {
    switch (kind) {
        case VerdictKind::ReadAccepted:
        case VerdictKind::ReadPassed:
            return VerdictGroup::Accepted;
        case VerdictKind::WriteConfirmed:
            return VerdictGroup::Confirmed;
        case VerdictKind::Exception:
            return VerdictGroup::Exception;
        case VerdictKind::NoReply:
            return VerdictGroup::NoReply;
        case VerdictKind::Unexpected:
        case VerdictKind::WrongAddress:
        case VerdictKind::WrongLength:
        case VerdictKind::WrongEcho:
        case VerdictKind::CrcError:
        case VerdictKind::TooShort:
        case VerdictKind::TooLong:
        case VerdictKind::Joined:
            break;
    }
    return VerdictGroup::Damaged;
}

}  // namespace zarvo
