// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/number_entry.h"

#include <limits>

namespace zarvo {

namespace {

// Turns typed text into numbers in two steps: scan reads sign, prefix and digits and notes whether
// the text ended there, then the public functions judge the result. parseWholeNumber accepts only
// a complete scan within range. slaveAddressFromText falls back on the digits read before the scan
// stopped.
struct Scan {
    bool complete = false;  // the whole text was a well-formed number
    bool negative = false;
    std::uint64_t magnitude = 0;  // of the digits read so far, saturated above 2^32
};

// A letter is first valued as hexadecimal and then checked against the base, so 'a' is 10 in base
// 16 and -1 in base 10.
int digitValue(QChar c, int base) {
    const char16_t u = c.unicode();
    int v = -1;
    if (u >= '0' && u <= '9')
        v = u - '0';
    else if (u >= 'a' && u <= 'f')
        v = u - 'a' + 10;
    else if (u >= 'A' && u <= 'F')
        v = u - 'A' + 10;
    return v < base ? v : -1;
}

Scan scan(QStringView text) {
    Scan s;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ') ++i;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        s.negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    const qsizetype firstDigit = i;
    constexpr std::uint64_t saturation = std::uint64_t{1} << 33;
    for (; i < n; ++i) {
        const int d = digitValue(text[i], base);
        if (d < 0) break;
        s.magnitude =
            s.magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
        // The cap keeps the next multiplication within 64 bits however long the text is, and still
        // lies outside the signed 32-bit range.
        if (s.magnitude > saturation) s.magnitude = saturation;
    }
    // At least one digit is required, so a lone sign or "0x" is incomplete, as is "12 " with its
    // trailing blank.
    s.complete = i == n && i > firstDigit;
    return s;
}

}  // namespace

std::optional<std::int32_t> parseWholeNumber(QStringView text) {
    const Scan s = scan(text);
    if (!s.complete) return std::nullopt;
    const std::int64_t value = s.negative ? -static_cast<std::int64_t>(s.magnitude)
                                          : static_cast<std::int64_t>(s.magnitude);
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

std::uint8_t slaveAddressFromText(QStringView text) {
    // A negative number wraps: -5 gives 251, and 300 gives 44.
    if (const auto value = parseWholeNumber(text)) return static_cast<std::uint8_t>(*value & 0xFF);
    return static_cast<std::uint8_t>(scan(text).magnitude & 0xFF);
}

}  // namespace zarvo
