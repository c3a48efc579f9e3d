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
#include "match/obituaries.h"

namespace ostrel::match {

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

// The weapon of most frags; on a tie the one earlier in the table; none without frags.
std::optional<Weapon> FavouriteWeapon(const PlayerStats& player);

// Kills per death with two decimals, "1.50"; without deaths the frags themselves, "7.00", as
// if the player had died once.
std::string FormatKillDeath(Count frags, Count deaths);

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

// Receives each match of a log, ranked, as soon as it ends: a long log need not be held whole.
class MatchSink {
  public:
    virtual ~MatchSink() = default;
    virtual void Add(Match&& match) = 0;
    // False where nobody reads who fragged whom: PlayerStats::fragged is then left empty,
    // which saves building it for every match of a long log.
    virtual bool WantsVictims() const { return true; }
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
