// SPDX-License-Identifier: GPL-3.0-or-later
// Small logs for tests: lines joined the way the game writes them, and the five-line log of a
// short match between Alice and Bob that many tests start from.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace ostrel::testing {

// Joins lines the way the game writes them: each ended by CR LF.
std::string CrLfLog(std::initializer_list<std::string_view> lines);

// Alice and Bob enter, Alice frags Bob, Bob craters, Bob frags Alice; CR LF ends. The same
// bytes as tests/data/overview.log.
const std::string& OverviewLog();

}  // namespace ostrel::testing
