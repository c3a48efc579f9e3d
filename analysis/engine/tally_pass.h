// SPDX-License-Identifier: GPL-3.0-or-later
// The tally in the engine, for the players of one record into the counters of another: per
// line, the names and suicide phrases found make the line's findings, which the same rules as
// ClassifyLine and TallyLine turn into counts (Classify, StepFor).
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/classify.h"
#include "analysis/engine/pattern_table.h"
#include "analysis/match_record.h"
#include "analysis/rules.h"

namespace ostrel {

class TallyPass {
  public:
    // Player p has pattern id p; the suicide phrases follow the highest player number.
    static constexpr std::uint8_t kFirstSuicide = kPlayerSlots;
    static constexpr std::uint8_t kIds = kFirstSuicide + SuicidePhrases.size();

    TallyPass(const MatchRecord& players, MatchRecord& counts);
    TallyPass(const TallyPass&) = delete;
    TallyPass& operator=(const TallyPass&) = delete;

    // The names of the players known now, and the suicide phrases.
    std::vector<Pattern> Patterns();

    // Zeroes the counters of every slot that may be used.
    void Reset();
    // Trims the frag records to the frags counted; until then they hold room for more.
    void Finish();

    void Begin(std::size_t start) {
        start_ = start;
        findings_.Clear();
        // An empty name is found at position 1 of every line.
        if (empty_name_ != 0) findings_.AddName(empty_name_, 1);
    }
    void Match(std::uint8_t id, std::size_t at) {
        assert(id < kIds);
        // A name may begin with the LF that ReadLine drops; there it is not in the line.
        if (at < start_) return;
        if (id >= kFirstSuicide) {
            findings_.AddSuicidePhrase();
        } else {
            findings_.AddName(id, at - start_ + 1);
        }
    }
    // What the line means, by the names and phrases matched since Begin.
    LineAction Classify() const { return ostrel::Classify(findings_); }

    // Counts a line (StepFor). False when it is a suicide of nobody listed. Kinds of lines
    // follow each other at random, so the step is applied without branching on them: a line
    // that is no frag counts nothing into row 0, which is no player's.
    bool Apply(const LineAction& action) {
        counted_ = true;
        counts_.LineVictim = action.victim;
        counts_.LineKiller = action.killer;
        const TallyStep step = StepFor(action);
        if (step.stop) return false;
        const std::size_t row = step.frag_by;
        std::vector<PlayerNumber>& victims = *rows_[row];
        if (next_victim_[row] == victims.size()) MakeRoom(victims);
        victims[next_victim_[row]] = step.frag_victim;
        next_victim_[row] += std::size_t{row != 0};
        counts_.Frags[row] += Counter{row != 0};
        counts_.Suicides[step.suicide_of] += Counter{step.suicide_of != 0};
        return true;
    }

    // Whether any line was counted since Reset.
    bool counted() const { return counted_; }

  private:
    static void MakeRoom(std::vector<PlayerNumber>& victims) {
        victims.resize(std::max<std::size_t>(64, 2 * victims.size()));
    }

    const MatchRecord& players_;
    MatchRecord& counts_;
    // The frag record of each player, and row 0, which takes and drops what is not a frag.
    std::vector<PlayerNumber> no_frags_ = std::vector<PlayerNumber>(1);
    std::array<std::vector<PlayerNumber>*, kPlayerSlots> rows_;
    // Where the next frag of each player goes in its row: rows_[p] has room up to its size, and
    // its entries 1..next_victim_[p] - 1 are the frags counted.
    std::array<std::size_t, kPlayerSlots> next_victim_{};
    PlayerNumber empty_name_ = 0;
    std::size_t start_ = 0;
    LineFindings findings_;
    bool counted_ = false;
};

}  // namespace ostrel
