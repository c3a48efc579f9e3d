// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/engine/tally_pass.h"

#include <algorithm>
#include <string_view>

namespace ostrel {

// Prepares the tally and closes it; the counting of each line happens in the header. Frags are
// written through row pointers into the counts record, which must therefore outlive the pass, and
// start at each row's present size, so entries already there are kept. Rows grow ahead of need, so
// their sizes are right only after Finish.
TallyPass::TallyPass(const MatchRecord& players, MatchRecord& counts)
    : players_(players), counts_(counts) {
    rows_[0] = &no_frags_;
    for (std::size_t p = 1; p < kPlayerSlots; ++p) {
        rows_[p] = &counts_.FragVictims[p];
        next_victim_[p] = counts_.FragVictims[p].size();
    }
}

std::vector<Pattern> TallyPass::Patterns() {
    std::vector<Pattern> patterns;
    // Cleared first, since the players may have changed since the last call.
    empty_name_ = 0;
    for (std::size_t p = 1; p <= static_cast<std::size_t>(players_.PlayerCount); ++p) {
        const std::string_view name = players_.PlayerNames[p];
        // The filter takes no empty pattern; Begin marks an empty name.
        if (name.empty()) {
            empty_name_ = static_cast<PlayerNumber>(p);
        } else {
            patterns.push_back({name, static_cast<std::uint8_t>(p)});
        }
    }
    for (std::size_t s = 0; s < SuicidePhrases.size(); ++s) {
        patterns.push_back({SuicidePhrases[s], static_cast<std::uint8_t>(kFirstSuicide + s)});
    }
    return patterns;
}

void TallyPass::Reset() {
    for (std::size_t p = 1; p < kPlayerSlots; ++p) {
        counts_.Frags[p] = 0;
        counts_.Suicides[p] = 0;
        // Entry 0 is a placeholder, so a player's nth frag sits at index n.
        counts_.FragVictims[p].assign(1, 0);
        next_victim_[p] = 1;
    }
    counts_.LineVictim = 0;
    counts_.LineKiller = 0;
    counted_ = false;
}

void TallyPass::Finish() {
    for (std::size_t p = 1; p < kPlayerSlots; ++p) {
        assert(next_victim_[p] <= counts_.FragVictims[p].size());
        // After three frags a row has grown from 1 to 64 entries and the next index is 4, so four
        // entries stay.
        counts_.FragVictims[p].resize(next_victim_[p]);
    }
    // The players' own rows hold exactly their frags; rows above them are left as they were.
    for (std::size_t p = 1;
         p <= static_cast<std::size_t>(std::min(players_.PlayerCount, kPlayerLimit)); ++p) {
        assert(counts_.FragVictims[p].size() == static_cast<std::size_t>(counts_.Frags[p]) + 1);
    }
}

}  // namespace ostrel
