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

// Sets the rivals of rows from the frags between them; nemesis and victim are room to work in.
// The rows are ranked (sorted by RanksBefore): of two rivals with equal frags the one at the
// lower place ranks first.
template <typename Row>
void SetRivals(std::vector<Row>& rows, const std::vector<PairFrags>& pairs,
               std::vector<Best>& nemesis, std::vector<Best>& victim) {
    nemesis.assign(rows.size(), Best{});
    victim.assign(rows.size(), Best{});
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
    const auto rival = [&rows](const Best& best) -> std::optional<Rival> {
        if (best.row == kNobody) return std::nullopt;
        return Rival{rows[best.row].name, best.frags};
    };
    for (std::size_t r = 0; r < rows.size(); ++r) {
        rows[r].nemesis = rival(nemesis[r]);
        rows[r].victim = rival(victim[r]);
    }
}

}  // namespace

void RivalCounts::Add(Match& match) {
    SetRivals(match.players, match.frags, nemesis_, victim_);
    match_ids_.clear();
    for (const PlayerStats& player : match.players) {
        const auto id = static_cast<std::uint32_t>(ids_.size());
        match_ids_.push_back(ids_.try_emplace(player.name, id).first->second);
    }
    for (const PairFrags& pair : match.frags) {
        const std::uint32_t killer = match_ids_[pair.killer];
        const std::uint32_t victim = match_ids_[pair.victim];
        if (killer < kNear && victim < kNear) {
            if (near_.size() <= killer) near_.resize(killer + std::size_t{1});
            std::vector<Count>& row = near_[killer];
            if (row.size() <= victim) row.resize(victim + std::size_t{1}, 0);
            row[victim] += pair.frags;
        } else {
            far_[std::uint64_t{killer} << 32 | victim] += pair.frags;
        }
    }
}

void RivalCounts::Fill(std::vector<TotalsRow>& totals) const {
    std::vector<std::uint32_t> row_of_id(ids_.size(), kNobody);
    for (std::uint32_t r = 0; r < totals.size(); ++r) {
        if (const auto id = ids_.find(totals[r].name); id != ids_.end()) row_of_id[id->second] = r;
    }
    std::vector<PairFrags> pairs;
    const auto add = [&](std::uint64_t killer_id, std::uint64_t victim_id, Count frags) {
        const std::uint32_t killer = row_of_id[killer_id];
        const std::uint32_t victim = row_of_id[victim_id];
        if (frags != 0 && killer != kNobody && victim != kNobody) {
            pairs.push_back({killer, victim, frags});
        }
    };
    for (std::size_t killer = 0; killer < near_.size(); ++killer) {
        for (std::size_t victim = 0; victim < near_[killer].size(); ++victim) {
            add(killer, victim, near_[killer][victim]);
        }
    }
    for (const auto& [ids, frags] : far_) add(ids >> 32, ids & 0xFFFFFFFFU, frags);
    std::vector<Best> nemesis;
    std::vector<Best> victim;
    SetRivals(totals, pairs, nemesis, victim);
}

}  // namespace ostrel::match
