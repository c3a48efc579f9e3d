// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/rules.h"

namespace ostrel {

// Keeps the player table: a name cut from a line is compared with slots 1 to PlayerCount, and only
// an unknown one takes the next slot.
bool IsKnownPlayer(const MatchRecord& record, std::string_view name) {
    for (int p = 1; p <= record.PlayerCount; ++p) {
        if (record.PlayerNames[static_cast<std::size_t>(p)] == name) return true;
    }
    return false;
}

Presence RegisterPresence(MatchRecord& record, std::string_view line, PresenceMatch match) {
    const std::optional<std::string_view> name = NameBefore(line, match);
    if (!name) return Presence::Nothing;
    if (IsKnownPlayer(record, *name)) return Presence::Known;
    ++record.PlayerCount;
    // With MaxPlayers at 16, a 17th name makes the count 17 and returns before the write, as
    // PlayerNames ends at index 16.
    if (record.PlayerCount > record.MaxPlayers) return Presence::TooMany;
    record.PlayerNames[static_cast<std::size_t>(record.PlayerCount)] = *name;
    return Presence::Added;
}

void ForgetPlayersOfNoLog(MatchRecord& record) {
    record.PlayerCount = 0;
}

}  // namespace ostrel
