// SPDX-License-Identifier: GPL-3.0-or-later
// How often a part stands in a text, for tests that check outputs by what they hold.
#pragma once

#include <cstddef>
#include <string_view>

namespace ostrel::testing {

// The times part stands in text, counted without overlap.
inline std::size_t CountOf(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

}  // namespace ostrel::testing
