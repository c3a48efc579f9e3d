// Helpers for writing small logs in tests.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace ostrel::testing {

// Joins lines the way the game writes them: each ended by CR LF.
inline std::string CrLfLog(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (const std::string_view line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

}  // namespace ostrel::testing
