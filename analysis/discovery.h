// SPDX-License-Identifier: GPL-3.0-or-later
// The first pass: find the players of a log from the lines that start with a player's name.
#pragma once

#include <array>
#include <string_view>

#include "analysis/log_reader.h"
#include "analysis/match_record.h"
#include "analysis/messages.h"
#include "analysis/rules.h"

namespace ostrel {

// Phrases the game prints after a player's name, tried in this order; the first of them that
// occurs anywhere in a line decides where the name ends.
inline constexpr std::array<std::string_view, 13> PresencePhrases = {
    "was kicked",       "checked out",     "is being",        "was maimed",
    "was minced",       "accepted",        "blew himself up", "blew herself up",
    "entered the game", "couldn't escape", "bows to",         "was mortally wounded by",
    "roasted in",
};

// Where a line names a player: the phrase that decides (Decisive) and its position, or none.
PresenceMatch FindPresence(std::string_view line);

// Takes one line of the first pass. Returns false when the run must stop; the reason has then
// been shown through messages.
bool DiscoverLine(MatchRecord& record, const LogLine& line, MessageSink& messages);

}  // namespace ostrel
