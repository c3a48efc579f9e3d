// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/logs.h"

namespace ostrel::testing {

std::string CrLfLog(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (const std::string_view line : lines) {
        text += line;
        // The last line gets its ending too: "a" and "b" give "a\r\nb\r\n", and an empty list
        // gives an empty string.
        text += "\r\n";
    }
    return text;
}

const std::string& OverviewLog() {
    // Built on the first call and then kept, so the returned reference stays valid.
    static const std::string log =
        CrLfLog({"Alice entered the game", "Bob entered the game",
                 "Bob was mortally wounded by Alice", "Bob cratered", "Alice was minced by Bob"});
    return log;
}

}  // namespace ostrel::testing
