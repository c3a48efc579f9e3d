// SPDX-License-Identifier: GPL-3.0-or-later
// The tally alone, over the lines that the first pass counted with too few players.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/engine/pass.h"
#include "analysis/engine/tally_pass.h"
#include "analysis/match_record.h"

namespace ostrel {

class CountAgain {
  public:
    explicit CountAgain(MatchRecord& record) : tally_(record, record) {}

    std::vector<Pattern> Patterns() { return tally_.Patterns(); }
    void Begin(const char*, std::size_t start) { tally_.Begin(start); }
    void Match(std::uint8_t id, std::size_t at) { tally_.Match(id, at); }
    Next End(std::uint64_t, LineAction& action) {
        action = tally_.Classify();
        return Repeat(action);
    }
    Next Repeat(const LineAction& action) { return tally_.Apply(action) ? Next::Go : Next::Stop; }
    // Discovery stops at an empty line, so this pass meets one only if the text changed.
    void Empty() { changed_ = true; }

    bool changed() const { return changed_; }
    void Finish() { tally_.Finish(); }

  private:
    TallyPass tally_;
    bool changed_ = false;
};

static_assert(LinePass<CountAgain>);

}  // namespace ostrel
