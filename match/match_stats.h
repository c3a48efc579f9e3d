// Match statistics: a server or client log scored as the game scores it, one match per map,
// with frags, deaths, suicides, streaks, weapons and who fragged whom. Separate from the
// results table's analysis, which it never changes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/messages.h"

namespace ostrel::match {

// The weapons of the kill messages, in the order of the game's obituary table.
enum class Weapon : std::uint8_t {
    Pipe,
    Crowbar,
    Pistol,
    Silencer,
    Shotgun,
    Tommygun,
    Flamethrower,
    Grenade,
    GrenadeSplash,
    Rocket,
    RocketSplash,
    Telefrag,
    Hmg,
};
inline constexpr std::size_t kWeaponCount = 13;

// "pipe", "crowbar", ..., "hmg": the keys of the CSV and JSON output.
std::string_view WeaponKey(Weapon weapon);

using Count = std::int64_t;

// One player in one match.
struct PlayerStats {
    std::string name;  // the log's bytes; decoded only for display
    Count frags = 0;
    Count deaths = 0;
    Count suicides = 0;
    Count best_streak = 0;  // most frags in a row without a death in between
    std::array<Count, kWeaponCount> weapons{};
    std::map<std::string, Count> fragged;  // victim's name (bytes) -> frags on that victim

    Count Score() const { return frags - suicides; }
};

struct Match {
    std::string file;                    // as given by the user
    std::string map;                     // "" for the events before the first map start
    std::optional<std::string> started;  // e.g. "Wed Feb 24 21:15:25 2021"
    std::vector<PlayerStats> players;    // ranked
};

// One player over all matches of all files.
struct TotalsRow {
    std::string name;
    Count frags = 0;
    Count deaths = 0;
    Count suicides = 0;
    Count matches = 0;  // matches played

    Count Score() const { return frags - suicides; }
};

struct MatchStats {
    std::vector<Match> matches;
    std::vector<TotalsRow> totals;  // ranked
};

// The ranking everywhere: score down, then frags down, then deaths up, then the name's bytes.
template <typename Row>
bool RanksBefore(const Row& a, const Row& b) {
    if (a.Score() != b.Score()) return a.Score() > b.Score();
    if (a.frags != b.frags) return a.frags > b.frags;
    if (a.deaths != b.deaths) return a.deaths < b.deaths;
    return a.name < b.name;  // std::string compares as unsigned bytes (char_traits<char>)
}

}  // namespace ostrel::match
