// SPDX-License-Identifier: GPL-3.0-or-later
#include "match/records.h"

#include <array>
#include <cstddef>

namespace ostrel::match {

namespace {

// The places of the records in RecordBook's list.
constexpr std::size_t kStreakPlace = 0;
constexpr std::size_t kFragsPlace = 1;
constexpr std::size_t kFirstWeaponPlace = 2;

Record Made(std::size_t place, Count count, const PlayerStats& player, const Match& match) {
    Record record;
    record.kind = place == kStreakPlace  ? RecordKind::LongestStreak
                  : place == kFragsPlace ? RecordKind::MostFrags
                                         : RecordKind::WeaponFrags;
    if (place >= kFirstWeaponPlace) record.weapon = kWeapons[place - kFirstWeaponPlace];
    record.count = count;
    record.name = player.name;
    record.map = match.map;
    record.file = match.file;
    return record;
}

}  // namespace

void RecordBook::Add(const Match& match) {
    // This match's holders of a new record: only a higher count wins, so that the earlier
    // match, and the player ranked first, keep a tie.
    std::array<const PlayerStats*, kPlaces> holder{};
    std::array<Count, kPlaces> most = counts_;
    const auto offer = [&](std::size_t place, Count count, const PlayerStats& player) {
        if (count > most[place]) {
            most[place] = count;
            holder[place] = &player;
        }
    };
    for (const PlayerStats& player : match.players) {
        if (player.frags == 0) continue;  // then no streak and no weapon either
        offer(kStreakPlace, player.best_streak, player);
        offer(kFragsPlace, player.frags, player);
        for (std::size_t w = 0; w < kWeaponCount; ++w) {
            offer(kFirstWeaponPlace + w, player.weapons[w], player);
        }
    }
    for (std::size_t place = 0; place < kPlaces; ++place) {
        if (holder[place] == nullptr) continue;
        best_[place] = Made(place, most[place], *holder[place], match);
        counts_[place] = most[place];
    }
}

std::vector<Record> RecordBook::Rows() const {
    std::vector<Record> rows;
    for (const std::optional<Record>& best : best_) {
        if (best) rows.push_back(*best);
    }
    return rows;
}

}  // namespace ostrel::match
