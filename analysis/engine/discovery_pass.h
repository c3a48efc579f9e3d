// SPDX-License-Identifier: GPL-3.0-or-later
// Discovery in the engine: the presence phrases found in a line, in text order, decide through
// the same rules as DiscoverLine (Decisive, RegisterPresence).
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "analysis/match_record.h"
#include "analysis/rules.h"
#include "analysis/run_end.h"

namespace ostrel {

class DiscoveryPass {
  public:
    explicit DiscoveryPass(MatchRecord& record) : record_(record) {}

    void Begin(const char* text, std::size_t start) {
        text_ = text;
        start_ = start;
        decisive_ = {};
    }
    // phrase: the index in PresencePhrases of a phrase found at text[at].
    void Match(std::size_t phrase, std::size_t at) {
        assert(at >= start_);
        decisive_ = Decisive(decisive_, {phrase, at - start_ + 1});
    }
    // What the line did to the player table; the run ends at TooMany (end()).
    Presence End() {
        // The line up to its decisive phrase is all that the name is taken from.
        const std::string_view line(text_ + start_, decisive_.position);
        const Presence presence = RegisterPresence(record_, line, decisive_);
        if (presence == Presence::TooMany) end_ = RunEnd::TooManyPlayers;
        return presence;
    }
    void Empty() {
        ForgetPlayersOfNoLog(record_);
        end_ = RunEnd::NotALog;
    }

    RunEnd end() const { return end_; }

  private:
    MatchRecord& record_;
    const char* text_ = nullptr;
    std::size_t start_ = 0;
    PresenceMatch decisive_;
    RunEnd end_ = RunEnd::Table;
};

}  // namespace ostrel
