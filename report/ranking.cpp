#include "report/ranking.h"

#include <algorithm>

namespace ostrel {

RankingRow RankingRow::Of(const match::PlayerStats& player, match::Count rank) {
    return {rank,
            &player.name,
            player.Score(),
            player.frags,
            player.deaths,
            player.suicides,
            player.best_streak,
            0,
            match::FavouriteWeapon(player)};
}

RankingRow RankingRow::Of(const match::TotalsRow& row, match::Count rank) {
    return {rank,         &row.name, row.Score(), row.frags,   row.deaths,
            row.suicides, 0,         row.matches, std::nullopt};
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
