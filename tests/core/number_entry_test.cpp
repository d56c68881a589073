// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QString>
#include <limits>

#include "image/number_entry.h"

namespace zarvo {
namespace {

// Runs a table of typed texts through parseWholeNumber and compares each result with the expected
// 32-bit value, or with nullopt where the text must be refused.
TEST(WholeNumber, AcceptsBlanksSignAndHexPrefixesOnly) {
    // Blanks may stand only before the sign, and the sign only before the prefix: "-$10" gives
    // -16, while "12 ", "- 1" and "$-1" are refused. Hex obeys the signed range too, so
    // "$80000000" is refused, not wrapped to a negative number.
    const std::pair<const char*, std::optional<std::int32_t>> rows[] = {
        {"0", 0},
        {"258", 258},
        {"  42", 42},
        {"+5", 5},
        {" -1", -1},
        {"$FF", 255},
        {"$ff", 255},
        {"x1F", 31},
        {"X1f", 31},
        {"0x10", 16},
        {"0X10", 16},
        {"-$10", -16},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"$7FFFFFFF", 2147483647},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"12a", std::nullopt},
        {"12 ", std::nullopt},
        {"1 2", std::nullopt},
        {"- 1", std::nullopt},
        {"+-1", std::nullopt},
        {"$-1", std::nullopt},
        {"1.5", std::nullopt},
        {"\t1", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"$80000000", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& [text, expected] : rows) {
        EXPECT_EQ(parseWholeNumber(QString::fromUtf8(text)), expected) << "'" << text << "'";
    }
}

}  // namespace
}  // namespace zarvo
