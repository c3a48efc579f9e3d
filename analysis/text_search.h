// SPDX-License-Identifier: GPL-3.0-or-later
// The one rule by which names and phrases are looked up in a line.
#pragma once

#include <cstddef>
#include <string_view>

namespace ostrel {

// 1-based position of the first occurrence of needle in haystack, by exact byte comparison;
// 0 when it does not occur. An empty needle is found at position 1.
inline std::size_t Position(std::string_view haystack, std::string_view needle) {
    const std::size_t at = haystack.find(needle);
    return at == std::string_view::npos ? 0 : at + 1;
}

}  // namespace ostrel
