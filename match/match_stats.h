// SPDX-License-Identifier: GPL-3.0-or-later
// Match statistics: a server or client log scored as the game scores it, one match per map,
// with frags, deaths, suicides, streaks, weapons and who fragged whom. Separate from the
// results table's analysis, which it never changes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/messages.h"
#include "match/obituaries.h"

namespace ostrel::match {

using Count = std::int64_t;

// A player's rival: the player who fragged them most (their nemesis) or whom they fragged most
// (their favourite victim), with those frags.
struct Rival {
    static constexpr std::uint32_t kNoPlace = 0xFFFFFFFFU;

    std::string name;  // bytes, as in the log
    Count frags = 0;
    // Where the rival stands in the same ranking (Match::players, the ranked totals), so that
    // an output can show the name as it showed that row's; kNoPlace where not known.
    std::uint32_t place = kNoPlace;
};

// One player in one match.
struct PlayerStats {
    std::string name;  // the log's bytes; decoded only for display
    Count frags = 0;
    Count deaths = 0;
    Count suicides = 0;
    Count best_streak = 0;  // most frags in a row without a death in between
    std::array<Count, kWeaponCount> weapons{};
    std::map<std::string, Count> fragged;  // victim's name (bytes) -> frags on that victim
    // Frags on and by players left out of the match (LeavePlayersOut), which Match::frags no
    // longer holds.
    Count frags_on_left_out = 0;
    Count frags_by_left_out = 0;
    // Among the players shown; set by FindRivals (see rivals.h).
    std::optional<Rival> nemesis;
    std::optional<Rival> victim;

    Count Score() const { return frags - suicides; }
};

// The weapon of most frags; on a tie the one earlier in the table; none without frags.
std::optional<Weapon> FavouriteWeapon(const PlayerStats& player);

// Kills per death with two decimals, "1.50"; without deaths the frags themselves, "7.00", as
// if the player had died once.
std::string FormatKillDeath(Count frags, Count deaths);

// The same written at text, which has room for kKillDeathRoom bytes; returns its end.
inline constexpr std::size_t kKillDeathRoom = 32;
char* WriteKillDeath(Count frags, Count deaths, char* text);

// Frags of one player of a match on another, by their places in Match::players.
struct PairFrags {
    std::uint32_t killer = 0;
    std::uint32_t victim = 0;
    Count frags = 0;
};

struct Match {
    std::string file;                    // as given by the user
    std::string map;                     // "" for the events before the first map start
    std::optional<std::string> started;  // e.g. "Wed Feb 24 21:15:25 2021"
    std::vector<PlayerStats> players;    // ranked
    std::vector<PairFrags> frags;        // who fragged whom: every pair with frags
    // Players left out (LeavePlayersOut), and their frags on each other.
    Count left_out = 0;
    Count left_out_frags = 0;
};

// Leaves the players out that left_out says; their frags are kept only as sums (see
// PlayerStats::frags_on_left_out).
void LeavePlayersOut(Match& match, const std::function<bool(const PlayerStats&)>& left_out);

// One player over all matches of all files.
struct TotalsRow {
    std::string name;
    Count frags = 0;
    Count deaths = 0;
    Count suicides = 0;
    Count matches = 0;             // matches played
    std::optional<Rival> nemesis;  // over all matches, among the players shown
    std::optional<Rival> victim;

    Count Score() const { return frags - suicides; }
};

// The best of all matches at one thing, e.g. the most frags with the shotgun in one match.
enum class RecordKind { LongestStreak, MostFrags, WeaponFrags };

struct Record {
    RecordKind kind = RecordKind::MostFrags;
    Weapon weapon = Weapon::Pipe;  // for WeaponFrags
    Count count = 0;
    std::string name;  // who, bytes as in the log
    std::string map;   // where: the match's map and file
    std::string file;
};

struct MatchStats {
    std::vector<Match> matches;
    std::vector<TotalsRow> totals;  // ranked
    std::vector<Record> records;    // see RecordBook
};

// Receives each match of a log, ranked, as soon as it ends: a long log need not be held whole.
class MatchSink {
  public:
    virtual ~MatchSink() = default;
    virtual void Add(Match&& match) = 0;
    // False where nobody reads who fragged whom by name: PlayerStats::fragged is then left
    // empty, which saves building it for every match of a long log (Match::frags is made).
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
