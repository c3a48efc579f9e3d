// SPDX-License-Identifier: GPL-3.0-or-later
#include "match/rivals.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

namespace ostrel::match {

namespace {

constexpr std::uint32_t kNobody = RivalCounts::Best{}.row;
using Best = RivalCounts::Best;

Best FromKey(std::uint64_t key) {
    if (key == 0) return {};
    return {kNobody - static_cast<std::uint32_t>(key), static_cast<Count>(key >> 32)};
}

void FromKeys(const std::vector<std::uint64_t>& keys, std::vector<Best>& victim,
              std::vector<Best>& nemesis) {
    const std::size_t count = keys.size() / 2;
    victim.resize(count);
    nemesis.resize(count);
    for (std::size_t r = 0; r < count; ++r) {
        victim[r] = FromKey(keys[r]);
        nemesis[r] = FromKey(keys[count + r]);
    }
}

// Sets a rival of one of rows, in place: a name is copied once.
template <typename Row>
void SetRival(const std::vector<Row>& rows, std::optional<Rival>& rival, const Best& best) {
    if (best.row == kNobody) {
        rival.reset();
    } else {
        rival.emplace();
        rival->name = rows[best.row].name;
        rival->frags = best.frags;
    }
}

// Sets the rivals of rows from the frags between them; nemesis, victim and keys are room to
// work in. The rows are ranked (sorted by RanksBefore): of two rivals with equal frags the one
// at the lower place ranks first.
template <typename Row>
void SetRivals(std::vector<Row>& rows, const std::vector<PairFrags>& pairs,
               std::vector<Best>& nemesis, std::vector<Best>& victim,
               std::vector<std::uint64_t>& keys) {
    const std::size_t count = rows.size();
    const bool keyed = std::all_of(pairs.begin(), pairs.end(), [](const PairFrags& pair) {
        return static_cast<std::uint64_t>(pair.frags) >> 32 == 0;
    });
    if (keyed) {
        // The most of a row's keys, without a branch: which pair wins is as hard to foretell
        // as the frags. The victims' keys first, then the nemeses'.
        keys.assign(2 * count, 0);
        for (const PairFrags& pair : pairs) {
            if (pair.killer == pair.victim) continue;
            std::uint64_t& victim_key = keys[pair.killer];
            victim_key = std::max(victim_key, RivalKey(pair.frags, pair.victim));
            std::uint64_t& nemesis_key = keys[count + pair.victim];
            nemesis_key = std::max(nemesis_key, RivalKey(pair.frags, pair.killer));
        }
        FromKeys(keys, victim, nemesis);
    } else {
        nemesis.assign(count, Best{});
        victim.assign(count, Best{});
        const auto offer = [](Best& best, std::uint32_t candidate, Count frags) {
            if (frags > best.frags || (frags == best.frags && candidate < best.row)) {
                best = {candidate, frags};
            }
        };
        for (const PairFrags& pair : pairs) {
            if (pair.killer == pair.victim) continue;
            offer(victim[pair.killer], pair.victim, pair.frags);
            offer(nemesis[pair.victim], pair.killer, pair.frags);
        }
    }
    for (std::size_t r = 0; r < count; ++r) {
        SetRival(rows, rows[r].nemesis, nemesis[r]);
        SetRival(rows, rows[r].victim, victim[r]);
    }
}

}  // namespace

void SetRivalsFromKeys(std::vector<PlayerStats>& players, const std::vector<std::uint64_t>& keys) {
    const std::size_t count = players.size();
    for (std::size_t r = 0; r < count; ++r) {
        SetRival(players, players[r].nemesis, FromKey(keys[count + r]));
        SetRival(players, players[r].victim, FromKey(keys[r]));
    }
}

void RivalCounts::Add(Match& match, const std::vector<std::uint32_t>& ids) {
    if (!match.rivals_set) SetRivals(match.players, match.frags, nemesis_, victim_, keys_);
    for (const PairFrags& pair : match.frags) {
        const std::uint32_t killer = ids[pair.killer];
        const std::uint32_t victim = ids[pair.victim];
        if (killer < kNear && victim < kNear) {
            const std::size_t room = (killer + std::size_t{1}) * kNear;
            if (near_.size() < room) near_.resize(room, 0);
            near_[killer * kNear + victim] += pair.frags;
        } else {
            far_[std::uint64_t{killer} << 32 | victim] += pair.frags;
        }
    }
}

void RivalCounts::Fill(std::vector<TotalsRow>& totals,
                       const std::vector<std::uint32_t>& row_of_id) const {
    std::vector<PairFrags> pairs;
    // Only a pair with frags is of two ids that were given.
    const auto add = [&](std::uint64_t killer_id, std::uint64_t victim_id, Count frags) {
        if (frags != 0) pairs.push_back({row_of_id[killer_id], row_of_id[victim_id], frags});
    };
    for (std::size_t cell = 0; cell < near_.size(); ++cell) {
        add(cell / kNear, cell % kNear, near_[cell]);
    }
    for (const auto& [ids, frags] : far_) add(ids >> 32, ids & 0xFFFFFFFFU, frags);
    std::vector<Best> nemesis;
    std::vector<Best> victim;
    std::vector<std::uint64_t> keys;
    SetRivals(totals, pairs, nemesis, victim, keys);
}

}  // namespace ostrel::match
