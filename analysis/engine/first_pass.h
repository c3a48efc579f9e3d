// SPDX-License-Identifier: GPL-3.0-or-later
// The one pass over the whole log: discovery, and with it the tally of every line with the
// players found so far. Each new player makes the tally start over from the next line; the
// lines up to there are counted again afterwards (CountAgain), once all players are known.
// A log whose players all appear early is thus read once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/discovery.h"
#include "analysis/engine/discovery_pass.h"
#include "analysis/engine/pass.h"
#include "analysis/engine/tally_pass.h"
#include "analysis/match_record.h"

namespace ostrel {

class FirstPass {
  public:
    // Players go to record, and the counts of the lines after the last new player to later.
    FirstPass(MatchRecord& record, MatchRecord& later) : discovery_(record), tally_(record, later) {
        tally_.Reset();
    }

    std::vector<Pattern> Patterns() {
        std::vector<Pattern> patterns = tally_.Patterns();
        for (std::size_t i = 0; i < PresencePhrases.size(); ++i) {
            patterns.push_back({PresencePhrases[i], static_cast<std::uint8_t>(kFirstPhrase + i)});
        }
        return patterns;
    }

    void Begin(const char* text, std::size_t start) {
        discovery_.Begin(text, start);
        tally_.Begin(start);
    }
    void Match(std::uint8_t id, std::size_t at) {
        if (id >= kFirstPhrase) {
            discovery_.Match(std::size_t{id} - kFirstPhrase, at);
        } else {
            tally_.Match(id, at);
        }
    }
    Next End(std::uint64_t after, LineAction& action) {
        switch (discovery_.End()) {
            case Presence::TooMany:
                return Next::Stop;
            case Presence::Added:
                count_again_ = after;
                tally_.Reset();
                unlisted_ = false;
                return Next::NewPatterns;
            case Presence::Nothing:
            case Presence::Known:
                break;
        }
        action = tally_.Classify();
        return Repeat(action);
    }
    // A line seen before adds no player: its name, if any, is known by now.
    Next Repeat(const LineAction& action) {
        // A suicide of nobody listed stops the tally only if no player comes later.
        if (!unlisted_ && !tally_.Apply(action)) unlisted_ = true;
        return Next::Go;
    }
    void Empty() { discovery_.Empty(); }

    RunEnd end() const { return discovery_.end(); }
    // Where the lines end that were counted with fewer than all players.
    std::uint64_t count_again() const { return count_again_; }
    bool unlisted() const { return unlisted_; }
    bool counted_later_lines() const { return tally_.counted(); }
    void Finish() { tally_.Finish(); }

  private:
    static constexpr std::uint8_t kFirstPhrase = 32;
    static_assert(kFirstPhrase >= TallyPass::kIds, "the tally's ids come first");
    static_assert(kFirstPhrase + PresencePhrases.size() <= 255, "ids fit a byte");
    DiscoveryPass discovery_;
    TallyPass tally_;
    std::uint64_t count_again_ = 0;
    bool unlisted_ = false;
};

static_assert(LinePass<FirstPass>);

}  // namespace ostrel
