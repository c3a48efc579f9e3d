// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/discovery.h"

#include "analysis/run_end.h"
#include "analysis/text_search.h"

namespace ostrel {

// Picks the phrase that ends a player's name in a line and registers that player, stopping the run
// at an empty line or one player too many.
PresenceMatch FindPresence(std::string_view line) {
    PresenceMatch decisive;
    for (std::size_t i = 0; i < PresencePhrases.size(); ++i) {
        decisive = Decisive(decisive, {i, Position(line, PresencePhrases[i])});
    }
    return decisive;
}

bool DiscoverLine(MatchRecord& record, const LogLine& line, MessageSink& messages) {
    if (line.empty) {
        ForgetPlayersOfNoLog(record);
        ShowRunEnd(RunEnd::NotALog, record, messages);
        return false;
    }
    // A line with no phrase, or with a player already known, lets the run go on.
    if (RegisterPresence(record, line.text, FindPresence(line.text)) == Presence::TooMany) {
        ShowRunEnd(RunEnd::TooManyPlayers, record, messages);
        return false;
    }
    return true;
}

}  // namespace ostrel
