// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/verdict.h"

namespace zarvo {

namespace {

constexpr int EXCEPTION_REPLY_LENGTH = 5;
constexpr int WRITE_REPLY_LENGTH = 8;
constexpr std::uint8_t EXCEPTION_FLAG = 0x80;

int word(const std::uint8_t* bytes) {
    return bytes[0] << 8 | bytes[1];
}

// The length of the reply `request` asks for (an exception reply when the reply says so).
int expectedLength(const Request& request, const std::uint8_t* reply, int length) {
    if (length >= 2 && (reply[1] & EXCEPTION_FLAG) != 0) return EXCEPTION_REPLY_LENGTH;
    if (request[1] == 3) return 5 + 2 * word(&request[4]);
    return WRITE_REPLY_LENGTH;
}

// The length of the shortest good frame that the reply starts with and that is shorter than
// the reply; 0 when there is none.
int firstFrameEnd(const std::uint8_t* reply, int length) {
    for (int end = EXCEPTION_REPLY_LENGTH; end < length; ++end)
        if (crcMatches(reply, end)) return end;
    return 0;
}

Verdict badReply(Verdict verdict, const std::uint8_t* reply, int length) {
    if (length == 0) {
        verdict.kind = VerdictKind::NoReply;
        return verdict;
    }
    verdict.frameEnd = firstFrameEnd(reply, length);
    if (verdict.frameEnd > 0) {
        const bool restIsFrame =
            checkReply(reply + verdict.frameEnd, length - verdict.frameEnd) != ReplyKind::Bad;
        verdict.kind = restIsFrame ? VerdictKind::Joined : VerdictKind::TooLong;
    } else {
        verdict.kind = length < verdict.expected ? VerdictKind::TooShort : VerdictKind::CrcError;
    }
    return verdict;
}

}  // namespace

Verdict classifyReply(const Request& request, const std::uint8_t* reply, int length) {
    Verdict verdict;
    verdict.length = length;
    verdict.expected = expectedLength(request, reply, length);
    switch (checkReply(reply, length)) {
        case ReplyKind::Bad:
            return badReply(verdict, reply, length);
        case ReplyKind::Read:
            verdict.kind = VerdictKind::ReadAccepted;
            verdict.firstReg = word(&request[2]);
            verdict.lastReg = verdict.firstReg + word(&request[4]) - 1;
            return verdict;
        case ReplyKind::Write:
            verdict.kind = VerdictKind::WriteConfirmed;
            if (length >= 6) {
                verdict.firstReg = verdict.lastReg = word(&reply[2]);
                verdict.value = word(&reply[4]);
            }
            return verdict;
        case ReplyKind::Other:
            break;
    }
    const bool exception = (reply[1] & EXCEPTION_FLAG) != 0 && length >= 3;
    verdict.kind = exception ? VerdictKind::Exception : VerdictKind::Unexpected;
    verdict.code = exception ? reply[2] : reply[1];
    return verdict;
}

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
        case VerdictKind::CrcError:
        case VerdictKind::TooShort:
        case VerdictKind::TooLong:
        case VerdictKind::Joined:
            break;
    }
    return VerdictGroup::Damaged;
}

}  // namespace zarvo
