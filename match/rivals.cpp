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

// A rival offered as one number, the larger for the rival taken: more frags, then the lower
// place. Only for frags below 2^32, which every match has.
std::uint64_t Key(Count frags, std::uint32_t place) {
    return static_cast<std::uint64_t>(frags) << 32 | (kNobody - place);
}

Best FromKey(std::uint64_t key) {
    if (key == 0) return {};
    return {kNobody - static_cast<std::uint32_t>(key), static_cast<Count>(key >> 32)};
}

// Sets the rivals of rows from the frags between them; nemesis, victim and keys are room to
// work in. The rows are ranked (sorted by RanksBefore): of two rivals with equal frags the one
// at the lower place ranks first.
template <typename Row>
void SetRivals(std::vector<Row>& rows, const std::vector<PairFrags>& pairs,
               std::vector<Best>& nemesis, std::vector<Best>& victim,
               std::vector<std::uint64_t>& keys) {
    const std::size_t count = rows.size();
    // The most of a row's keys, without a branch: which pair wins is as hard to foretell as the
    // frags. The victims' keys first, then the nemeses'.
    keys.assign(2 * count, 0);
    std::uint64_t wide = 0;  // frags beyond what a key holds: then the keys are not used
    for (const PairFrags& pair : pairs) {
        if (pair.killer == pair.victim) continue;
        wide |= static_cast<std::uint64_t>(pair.frags) >> 32;
        std::uint64_t& victim_key = keys[pair.killer];
        victim_key = std::max(victim_key, Key(pair.frags, pair.victim));
        std::uint64_t& nemesis_key = keys[count + pair.victim];
        nemesis_key = std::max(nemesis_key, Key(pair.frags, pair.killer));
    }
    if (wide == 0) {
        victim.resize(count);
        nemesis.resize(count);
        for (std::size_t r = 0; r < count; ++r) {
            victim[r] = FromKey(keys[r]);
            nemesis[r] = FromKey(keys[count + r]);
        }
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
    // Made in place: a name is copied once.
    const auto set = [&rows](std::optional<Rival>& rival, const Best& best) {
        if (best.row == kNobody) {
            rival.reset();
        } else {
            rival.emplace();
            rival->name = rows[best.row].name;
            rival->frags = best.frags;
            rival->place = best.row;
        }
    };
    for (std::size_t r = 0; r < rows.size(); ++r) {
        set(rows[r].nemesis, nemesis[r]);
        set(rows[r].victim, victim[r]);
    }
}

}  // namespace

void RivalCounts::SetRivals(Match& match) {
    ostrel::match::SetRivals(match.players, match.frags, nemesis_, victim_, keys_);
}

void RivalCounts::Add(Match& match, const std::vector<std::uint32_t>& ids) {
    SetRivals(match);
    AddUp(match, ids, near_, far_);
}

void RivalCounts::AddUp(const Match& match, const std::vector<std::uint32_t>& ids,
                        std::vector<Count>& near, FarCounts& far) {
    // Room for the rows of the match's near ids at once.
    std::size_t rows = 0;
    for (const std::uint32_t id : ids) rows = std::max<std::size_t>(rows, id < kNear ? id + 1 : 0);
    if (near.size() < rows * kNear) near.resize(rows * kNear, 0);
    for (const PairFrags& pair : match.frags) {
        const std::uint32_t killer = ids[pair.killer];
        const std::uint32_t victim = ids[pair.victim];
        if (killer < kNear && victim < kNear) {
            near[killer * kNear + victim] += pair.frags;
        } else {
            far[std::uint64_t{killer} << 32 | victim] += pair.frags;
        }
    }
}

void RivalCounts::Fill(std::vector<TotalsRow>& totals, const std::vector<std::uint32_t>& row_of_id,
                       const Match* more, const std::vector<std::uint32_t>& more_ids) const {
    std::vector<PairFrags> pairs;
    // Only a pair with frags is of two ids that were given.
    const auto add = [&](std::uint64_t killer_id, std::uint64_t victim_id, Count frags) {
        if (frags != 0) pairs.push_back({row_of_id[killer_id], row_of_id[victim_id], frags});
    };
    const auto add_near = [&add](const std::vector<Count>& near) {
        for (std::size_t cell = 0; cell < near.size(); ++cell) {
            add(cell / kNear, cell % kNear, near[cell]);
        }
    };
    if (more == nullptr) {
        add_near(near_);
        for (const auto& [ids, frags] : far_) add(ids >> 32, ids & 0xFFFFFFFFU, frags);
    } else {
        // More's frags added to copies: the near matrix is small, and of the far pairs only
        // more's are copied.
        std::vector<Count> near = near_;
        FarCounts more_far;
        AddUp(*more, more_ids, near, more_far);
        add_near(near);
        for (const auto& [ids, frags] : far_) {
            const auto also = more_far.find(ids);
            Count sum = frags;
            if (also != more_far.end()) {
                sum += also->second;
                more_far.erase(also);
            }
            add(ids >> 32, ids & 0xFFFFFFFFU, sum);
        }
        for (const auto& [ids, frags] : more_far) add(ids >> 32, ids & 0xFFFFFFFFU, frags);
    }
    std::vector<Best> nemesis;
    std::vector<Best> victim;
    std::vector<std::uint64_t> keys;
    ostrel::match::SetRivals(totals, pairs, nemesis, victim, keys);
}

}  // namespace ostrel::match
