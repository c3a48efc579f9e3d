// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ranking.h"

#include <algorithm>

namespace ostrel {

namespace {

// What a match's player and a totals row both have.
template <typename Ranked>
RankingRow Counts(const Ranked& ranked, match::Count rank) {
    RankingRow row;
    row.rank = rank;
    // The row points at the name and rivals inside ranked, so ranked must outlive it and stay in
    // place.
    row.name = &ranked.name;
    row.score = ranked.Score();
    row.frags = ranked.frags;
    row.deaths = ranked.deaths;
    row.suicides = ranked.suicides;
    row.nemesis = ranked.nemesis ? &*ranked.nemesis : nullptr;
    row.victim = ranked.victim ? &*ranked.victim : nullptr;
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
    // best_streak stays 0 and favourite empty, and no output has those columns for totals.
    row.matches = totals.matches;
    return row;
}

std::vector<RankingColumn> ColumnsOf(Shown output, bool totals) {
    std::vector<RankingColumn> columns;
    for (const RankingColumn& column : kRankingColumns) {
        // Matches in the totals has the bits 1 + 4 + 8 = 13: 13 & 4 keeps it for the JSON, 13 & 2
        // is 0 and drops it from the CSV.
        if (((totals ? column.totals : column.match) & output) != 0) columns.push_back(column);
    }
    // Filtering first leaves only columns with a place from 1 up. Best streak and Matches share
    // place 6 but never meet, one being for matches only and the other for totals only.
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
        // Without a nemesis the count is 0, so a CSV row has an empty name beside a 0.
        case Stat::NemesisFrags:
            return row.nemesis ? row.nemesis->frags : 0;
        case Stat::VictimFrags:
            return row.victim ? row.victim->frags : 0;
        // These columns hold no count, so callers pick them out before asking here.
        case Stat::Name:
        case Stat::KillDeath:
        case Stat::Favourite:
        case Stat::Nemesis:
        case Stat::Victim:
            break;
    }
    return 0;
}

const match::Rival* RivalOf(const RankingRow& row, Stat stat) {
    return stat == Stat::Nemesis ? row.nemesis : stat == Stat::Victim ? row.victim : nullptr;
}

namespace {

const RecordKindText& TextOf(const match::Record& record) {
    // Each record kind needs its entry in kRecordKinds, because the search result is dereferenced
    // as found.
    return *std::find_if(
        kRecordKinds.begin(), kRecordKinds.end(),
        [&record](const RecordKindText& kind) { return kind.kind == record.kind; });
}

}  // namespace

std::string RecordTitle(const match::Record& record) {
    std::string title(TextOf(record).title);
    // The table's title for this kind ends in a space, so the key follows directly.
    if (record.kind == match::RecordKind::WeaponFrags) title += match::WeaponKey(record.weapon);
    return title;
}

std::string_view RecordKey(const match::Record& record) {
    // The view is of the constant table's text, so it outlives the record.
    return TextOf(record).key;
}

std::string KillDeathText(const RankingRow& row) {
    return match::FormatKillDeath(row.frags, row.deaths);
}

}  // namespace ostrel
