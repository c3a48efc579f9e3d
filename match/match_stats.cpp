// SPDX-License-Identifier: GPL-3.0-or-later
#include "match/match_stats.h"

#include <array>
#include <charconv>
#include <utility>
#include <vector>

namespace ostrel::match {

std::optional<Weapon> FavouriteWeapon(const PlayerStats& player) {
    std::optional<Weapon> favourite;
    Count most = 0;
    for (const Weapon weapon : kWeapons) {
        const Count frags = player.weapons[static_cast<std::size_t>(weapon)];
        // Strictly more, from 0 upwards: a later weapon with equal frags never displaces an
        // earlier one, and a player without frags leaves the result empty.
        if (frags > most) {
            most = frags;
            favourite = weapon;
        }
    }
    return favourite;
}

void LeavePlayersOut(Match& match, const std::function<bool(const PlayerStats&)>& left_out) {
    constexpr auto kGone = static_cast<std::uint32_t>(-1);
    // Old place to new place, kGone for a player left out: with the middle one of three out, it
    // reads 0, kGone, 1.
    std::vector<std::uint32_t> place(match.players.size(), kGone);
    std::uint32_t kept = 0;
    for (std::size_t p = 0; p < match.players.size(); ++p) {
        if (left_out(match.players[p])) continue;
        place[p] = kept;
        // Moving down keeps the ranked order. The test avoids moving a player onto itself, which
        // could lose its name and map.
        if (p != kept) match.players[kept] = std::move(match.players[p]);
        ++kept;
    }
    if (kept == match.players.size()) return;
    match.left_out += static_cast<Count>(match.players.size() - kept);
    match.players.resize(kept);
    std::size_t pairs = 0;
    // Renumbers the pairs in place: the write index never passes the pair being read, and moved is
    // a copy made before any overwriting.
    for (const PairFrags& pair : match.frags) {
        const PairFrags moved{place[pair.killer], place[pair.victim], pair.frags};
        if (moved.killer != kGone && moved.victim != kGone) {
            match.frags[pairs++] = moved;
        } else if (moved.killer != kGone) {
            match.players[moved.killer].frags_on_left_out += pair.frags;
        } else if (moved.victim != kGone) {
            match.players[moved.victim].frags_by_left_out += pair.frags;
        } else {
            match.left_out_frags += pair.frags;
        }
    }
    match.frags.resize(pairs);
}

std::string FormatKillDeath(Count frags, Count deaths) {
    std::array<char, kKillDeathRoom> text{};
    return std::string(text.data(), WriteKillDeath(frags, deaths, text.data()));
}

char* WriteKillDeath(Count frags, Count deaths, char* text) {
    const Count per = deaths > 0 ? deaths : 1;
    // Hundredths, rounded half up, in whole numbers: no floating point to print differently.
    // Every frag is a line of the log, so the products stay far from the type's limit.
    const Count hundredths = (frags * 200 + per) / (per * 2);
    // Three bytes are held back for the point and two digits. No terminating zero is written, so
    // callers need the returned end.
    char* end = std::to_chars(text, text + kKillDeathRoom - 3, hundredths / 100).ptr;
    const Count rest = hundredths % 100;
    end[0] = '.';
    end[1] = static_cast<char>('0' + rest / 10);
    end[2] = static_cast<char>('0' + rest % 10);
    return end + 3;
}

}  // namespace ostrel::match
