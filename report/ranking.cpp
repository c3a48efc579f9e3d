#include "report/ranking.h"

#include <algorithm>

namespace ostrel {

namespace {

// What a match's player and a totals row both have.
template <typename Ranked>
RankingRow Counts(const Ranked& ranked, match::Count rank) {
    RankingRow row;
    row.rank = rank;
    row.name = &ranked.name;
    row.score = ranked.Score();
    row.frags = ranked.frags;
    row.deaths = ranked.deaths;
    row.suicides = ranked.suicides;
    return row;
}

}  // namespace

RankingRow RankingRow::Of(const match::PlayerStats& player, match::Count rank) {
    RankingRow row = Counts(player, rank);
    row.best_streak = player.best_streak;
    row.favourite = match::FavouriteWeapon(player);
    return row;
}

RankingRow RankingRow::Of(const match::TotalsRow& totals, match::Count rank) {
    RankingRow row = Counts(totals, rank);
    row.matches = totals.matches;
    return row;
}

std::vector<RankingColumn> ColumnsOf(Shown output, bool totals) {
    std::vector<RankingColumn> columns;
    for (const RankingColumn& column : kRankingColumns) {
        if (((totals ? column.totals : column.match) & output) != 0) columns.push_back(column);
    }
    if (output == kInJson) {
        std::stable_sort(columns.begin(), columns.end(),
                         [](const auto& a, const auto& b) { return a.json_place < b.json_place; });
    }
    return columns;
}

match::Count CountOf(const RankingRow& row, Stat stat) {
    switch (stat) {
        case Stat::Rank:
            return row.rank;
        case Stat::Score:
            return row.score;
        case Stat::Frags:
            return row.frags;
        case Stat::Deaths:
            return row.deaths;
        case Stat::Suicides:
            return row.suicides;
        case Stat::BestStreak:
            return row.best_streak;
        case Stat::Matches:
            return row.matches;
        case Stat::Name:
        case Stat::KillDeath:
        case Stat::Favourite:
            break;
    }
    return 0;
}

std::string KillDeathText(const RankingRow& row) {
    return match::FormatKillDeath(row.frags, row.deaths);
}

}  // namespace ostrel
