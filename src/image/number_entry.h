// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>
#include <cstdint>
#include <optional>

namespace zarvo {

// Converts an edit field's text to a whole number: leading blanks, then one optional sign,
// then decimal digits or hexadecimal digits after a "$", "x" or "0x" prefix (either case),
// to the end of the text. Anything else, an empty text or a value outside the signed 32-bit
// range gives no number.
std::optional<std::int32_t> parseWholeNumber(QStringView text);

// The slave address typed in the link settings. A text that does not convert still gives a
// number: the digits before the first character that is not accepted, without their sign
// (0 when there are none). The address is the low 8 bits of that number.
std::uint8_t slaveAddressFromText(QStringView text);

}  // namespace zarvo
