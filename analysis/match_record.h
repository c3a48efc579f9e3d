// SPDX-License-Identifier: GPL-3.0-or-later
// The match record: everything one analysis run finds in a log, read afterwards by the
// results table and the window. A run overwrites the record in place.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ostrel {

// Slots 0..16: slot 0 means "no player", slots 1..16 hold players, and slot 17 never exists
// because discovery stops as soon as a 17th name turns up.
inline constexpr int kPlayerSlots = 17;
inline constexpr int kPlayerLimit = 16;

using PlayerNumber = std::uint8_t;
using Counter = std::int64_t;

struct MatchRecord {
    int PlayerCount = 0;
    int MaxPlayers = 0;
    // Names are the log's own bytes; they are decoded only for display.
    std::array<std::string, kPlayerSlots> PlayerNames;
    std::array<Counter, kPlayerSlots> Frags{};
    std::array<Counter, kPlayerSlots> Suicides{};
    // FragVictims[p][k] is the victim of p's k-th frag, k = 1..Frags[p]; element 0 is unused
    // so that ordinals read as they are counted. Rows grow as frags come in.
    std::array<std::vector<PlayerNumber>, kPlayerSlots> FragVictims;
    PlayerNumber LineVictim = 0;
    PlayerNumber LineKiller = 0;
};

// True when the record holds a table to show: 1..MaxPlayers players.
inline bool HasResults(const MatchRecord& record) {
    return record.PlayerCount >= 1 && record.PlayerCount <= record.MaxPlayers;
}

}  // namespace ostrel
