// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>

namespace zarvo::test {

namespace detail {

template <class P, class = void>
struct HasPrintTo : std::false_type {};
template <class P>
struct HasPrintTo<P, std::void_t<decltype(PrintTo(std::declval<const P&>(),
                                                  static_cast<std::ostream*>(nullptr)))>>
    : std::true_type {};

template <class P, class = void>
struct HasName : std::false_type {};
template <class P>
struct HasName<P, std::void_t<decltype(std::string(std::declval<const P&>().name))>>
    : std::true_type {};

// Letters and digits kept, every other run of characters one '_', none at either end.
inline std::string identifier(const std::string& text) {
    std::string name;
    bool gap = false;
    for (unsigned char c : text) {
        if (std::isalnum(c) != 0 && c < 0x80) {
            if (gap && !name.empty()) name += '_';
            name += static_cast<char>(c);
            gap = false;
        } else {
            gap = true;
        }
    }
    return name;
}

}  // namespace detail

// The name generator of every parameterised suite: a case is named by its PrintTo text where
// it has one, else by its `name` member, else by its printed value, and a repeated name gets
// its count ("port_2"); so `ctest -N` lists readable names that stay the same from build to
// build.
struct CaseName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        std::string text;
        if constexpr (detail::HasPrintTo<P>::value) {
            text = ::testing::PrintToString(info.param);
        } else if constexpr (detail::HasName<P>::value) {
            text = std::string(info.param.name);
        } else {
            text = ::testing::PrintToString(info.param);
        }
        std::string name = detail::identifier(text);
        if (name.empty()) name = "Case";
        // A suite's cases are named in order from index 0; a name met before gets its count.
        static std::map<std::string, int> seen;
        if (info.index == 0) seen.clear();
        const int count = ++seen[name];
        return count == 1 ? name : name + "_" + std::to_string(count);
    }
};

}  // namespace zarvo::test
