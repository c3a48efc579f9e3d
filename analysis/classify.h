// What one line means for the tally: a frag, a suicide, nothing, or a suicide of nobody known.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "analysis/match_record.h"

namespace ostrel {

enum LineResult : std::uint8_t {
    LineNone = 0,
    LineFrag = 1,
    LineSuicide = 2,
    LineUnlistedPlayer = 255,
};

// "blew h" covers both "blew himself up" and "blew herself up".
inline constexpr std::array<std::string_view, 4> SuicidePhrases = {
    "cratered",
    "blew h",
    "tripped on his own grenade",
    "tripped on her own grenade",
};

// Classifies one line against the players of record and sets record.LineVictim and
// record.LineKiller. Of two names in a line, the earlier one is the victim.
LineResult ClassifyLine(MatchRecord& record, std::string_view line);

}  // namespace ostrel
