// SPDX-License-Identifier: GPL-3.0-or-later
// What one line means for the tally: a frag, a suicide, nothing, or a suicide of nobody known.
#pragma once

#include <array>
#include <string_view>

#include "analysis/match_record.h"
#include "analysis/rules.h"

namespace ostrel {

// "blew h" covers both "blew himself up" and "blew herself up".
inline constexpr std::array<std::string_view, 4> SuicidePhrases = {
    "cratered",
    "blew h",
    "tripped on his own grenade",
    "tripped on her own grenade",
};

// Classifies one line against the players of record (Classify) and sets record.LineVictim and
// record.LineKiller.
LineResult ClassifyLine(MatchRecord& record, std::string_view line);

}  // namespace ostrel
