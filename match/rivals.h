// SPDX-License-Identifier: GPL-3.0-or-later
// Each player's rivals: the nemesis, who fragged them most, and the favourite victim, whom they
// fragged most, per match and over all matches. Only the players shown count: one left out of
// the output is nobody's rival. Of rivals with equal frags, the one the ranking puts first
// (RanksBefore) is taken.
#pragma once

#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "match/match_stats.h"

namespace ostrel::match {

// Who fragged whom over all matches, for the totals' rivals. Its memory grows with the pairs of
// shown players that met, not with the matches.
class RivalCounts {
  public:
    // Sets the rivals of the match's players among themselves.
    void SetRivals(Match& match);
    // The same, and adds up its frags; ids holds each player's id by place, a number below the
    // count of players added so far.
    void Add(Match& match, const std::vector<std::uint32_t>& ids);
    // Sets the rivals of the totals' rows, those of players that were added, and of more's
    // (where given) as if it had been added with more_ids; row_of_id holds the row of each id.
    void Fill(std::vector<TotalsRow>& totals, const std::vector<std::uint32_t>& row_of_id,
              const Match* more = nullptr, const std::vector<std::uint32_t>& more_ids = {}) const;

    // A rival so far, by place.
    struct Best {
        std::uint32_t row = std::numeric_limits<std::uint32_t>::max();  // none yet
        Count frags = 0;
    };

  private:
    // Frags by pair of ids: a flat matrix over the first kNear ids, which is every player of a
    // usual log, with as many rows as ids yet, and the rest by pair, so that memory follows the
    // pairs that met.
    static constexpr std::uint32_t kNear = 64;
    using FarCounts = std::unordered_map<std::uint64_t, Count>;  // killer's id << 32 | victim's
    // Adds the match's frags by pair of ids.
    static void AddUp(const Match& match, const std::vector<std::uint32_t>& ids,
                      std::vector<Count>& near, FarCounts& far);
    std::vector<Count> near_;  // [killer * kNear + victim]
    FarCounts far_;
    // Room to work in, kept from match to match.
    std::vector<Best> nemesis_;
    std::vector<Best> victim_;
    std::vector<std::uint64_t> keys_;
};

}  // namespace ostrel::match
