// SPDX-License-Identifier: GPL-3.0-or-later
// The columns of a ranking, a match's or the totals over all matches, as one table that every
// output format reads: the text tables, the CSV, the JSON and the page show the same columns
// under the same names, each the ones its row marks.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "match/match_stats.h"

namespace ostrel {

enum class Stat {
    Rank,
    Name,
    Score,
    Frags,
    Deaths,
    Suicides,
    KillDeath,
    BestStreak,
    Matches,
    Favourite,
    Nemesis,  // the name, in the text and on the page with the frags: "Ann (3)"
    NemesisFrags,
    Victim,
    VictimFrags,
};

// The outputs, as bits of RankingColumn::match and RankingColumn::totals.
enum Shown : unsigned {
    kInText = 1U,
    kInCsv = 2U,
    kInJson = 4U,
    kInPage = 8U,
};

struct RankingColumn {
    Stat stat;
    std::string_view title;  // in the text tables and on the page
    std::string_view key;    // in the CSV and the JSON
    bool number;             // right-aligned, sorted as a number
    unsigned match;          // the outputs whose match rankings have the column
    unsigned totals;         // the outputs whose totals have it
    int json_place;          // the JSON lists the counts before the score: its order, from 1
};

// A match's player in the JSON has the columns up to this place, then its weapons and whom it
// fragged, then the rest: keys are only ever added after the earlier ones.
inline constexpr int kJsonAfterWeapons = 10;

// In the order of the text, the CSV and the page.
inline constexpr std::array<RankingColumn, 14> kRankingColumns = {{
    {Stat::Rank, "Rank", "rank", true, kInText | kInCsv | kInPage, kInText | kInPage, 0},
    {Stat::Name, "Name", "name", false, kInText | kInCsv | kInJson | kInPage,
     kInText | kInJson | kInPage, 1},
    {Stat::Score, "Score", "score", true, kInText | kInCsv | kInJson | kInPage,
     kInText | kInJson | kInPage, 5},
    {Stat::Frags, "Frags", "frags", true, kInText | kInCsv | kInJson | kInPage,
     kInText | kInJson | kInPage, 2},
    {Stat::Deaths, "Deaths", "deaths", true, kInText | kInCsv | kInJson | kInPage,
     kInText | kInJson | kInPage, 3},
    {Stat::Suicides, "Suicides", "suicides", true, kInText | kInCsv | kInJson | kInPage,
     kInText | kInJson | kInPage, 4},
    {Stat::KillDeath, "K/D", "", true, kInText | kInPage, kInText, 0},
    {Stat::BestStreak, "Best streak", "best_streak", true, kInText | kInCsv | kInJson | kInPage, 0,
     6},
    {Stat::Matches, "Matches", "matches", true, 0, kInText | kInJson | kInPage, 6},
    {Stat::Favourite, "Favourite weapon", "", false, kInText | kInPage, 0, 0},
    {Stat::Nemesis, "Nemesis", "nemesis", false, kInText | kInCsv | kInJson | kInPage,
     kInText | kInJson | kInPage, 11},
    {Stat::NemesisFrags, "", "nemesis_frags", true, kInCsv | kInJson, kInJson, 12},
    {Stat::Victim, "Favourite victim", "victim", false, kInText | kInCsv | kInJson | kInPage,
     kInText | kInJson | kInPage, 13},
    {Stat::VictimFrags, "", "victim_frags", true, kInCsv | kInJson, kInJson, 14},
}};

// One row of a ranking, a match's player or a totals row, as the columns read it.
struct RankingRow {
    match::Count rank = 0;
    const std::string* name = nullptr;  // bytes, as in the log
    match::Count score = 0;
    match::Count frags = 0;
    match::Count deaths = 0;
    match::Count suicides = 0;
    match::Count best_streak = 0;
    match::Count matches = 0;
    std::optional<match::Weapon> favourite;
    const match::Rival* nemesis = nullptr;  // nullptr: none
    const match::Rival* victim = nullptr;

    static RankingRow Of(const match::PlayerStats& player, match::Count rank);
    static RankingRow Of(const match::TotalsRow& row, match::Count rank);
};

// A ranking's rows, ranked as given (players or totals rows), numbered from 1, into rows: its
// room is kept from one ranking to the next.
template <typename Ranked>
void FillRankingRows(std::vector<RankingRow>& rows, const std::vector<Ranked>& ranked) {
    rows.clear();
    for (const Ranked& row : ranked) {
        rows.push_back(RankingRow::Of(row, static_cast<match::Count>(rows.size() + 1)));
    }
}

// The same as a new vector.
template <typename Ranked>
std::vector<RankingRow> RankingRows(const std::vector<Ranked>& ranked) {
    std::vector<RankingRow> rows;
    rows.reserve(ranked.size());
    FillRankingRows(rows, ranked);
    return rows;
}

// The columns that an output shows, in its order, for the totals or for a match.
std::vector<RankingColumn> ColumnsOf(Shown output, bool totals);

// The value of a column that holds a count (all but Name, KillDeath, Favourite, Nemesis and
// Victim).
match::Count CountOf(const RankingRow& row, Stat stat);

// The rival of a Nemesis or Victim column; nullptr for none.
const match::Rival* RivalOf(const RankingRow& row, Stat stat);

// The records' titles and keys, in the text, on the page and in the JSON.
struct RecordKindText {
    match::RecordKind kind;
    std::string_view title;  // a weapon's record: followed by the weapon's key
    std::string_view key;
};

inline constexpr std::array<RecordKindText, 3> kRecordKinds = {{
    {match::RecordKind::LongestStreak, "Longest streak", "longest_streak"},
    {match::RecordKind::MostFrags, "Most frags in a match", "most_frags"},
    {match::RecordKind::WeaponFrags, "Most frags with ", "weapon_frags"},
}};

// "Most frags with shotgun".
std::string RecordTitle(const match::Record& record);
// "longest_streak".
std::string_view RecordKey(const match::Record& record);

// "1.50": frags per death, as the text and the page show it.
std::string KillDeathText(const RankingRow& row);

}  // namespace ostrel
