// SPDX-License-Identifier: GPL-3.0-or-later
// The records over all matches: the longest streak, the most frags in one match and the most
// frags with each weapon in one match, each with who, the map and the file. Of equal counts the
// earlier match holds the record, and within a match the player ranked first.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "match/match_stats.h"

namespace ostrel::match {

class RecordBook {
  public:
    // The next match in order, ranked, with the players that are shown.
    void Add(const Match& match);
    // The longest streak, the most frags, then the weapons in the order of kWeapons; a record
    // nobody scored in (no frags at all, or none with a weapon) is left out.
    std::vector<Record> Rows() const;

  private:
    static constexpr std::size_t kPlaces = 2 + kWeaponCount;  // streak, frags, the weapons
    std::array<std::optional<Record>, kPlaces> best_;
    std::array<Count, kPlaces> counts_{};  // best_'s counts, 0 for none
};

}  // namespace ostrel::match
