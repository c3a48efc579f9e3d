// SPDX-License-Identifier: GPL-3.0-or-later
// The decisions of discovery, classification and the tally, each written once. The line-by-line
// procedures (DiscoverLine, ClassifyLine, TallyLine) and the engine (analysis/engine) find what
// a line holds in their own ways and leave every decision about it to these functions.
#pragma once

#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "analysis/match_record.h"

namespace ostrel {

// What one line means for the tally.
enum LineResult : std::uint8_t {
    LineNone = 0,
    LineFrag = 1,
    LineSuicide = 2,
    LineUnlistedPlayer = 255,
};

// A presence phrase found in a line: its index in PresencePhrases and the 1-based position of
// its first occurrence.
struct PresenceMatch {
    std::size_t phrase = 0;
    std::size_t position = 0;  // 0: no phrase found
};

// Of two phrases found in a line, the one that decides: the first in table order wherever it
// stands, at its first occurrence. Either may be "none found" (position 0).
constexpr PresenceMatch Decisive(PresenceMatch kept, PresenceMatch found) {
    if (found.position == 0) return kept;
    if (kept.position == 0 || found.phrase < kept.phrase) return found;
    if (found.phrase == kept.phrase && found.position < kept.position) return found;
    return kept;
}

// The name a line gives by its decisive phrase: everything before the phrase except the one
// separating character. None when no phrase occurs, or when one at the very start leaves no room.
constexpr std::optional<std::string_view> NameBefore(std::string_view line, PresenceMatch match) {
    if (match.position < 2) return std::nullopt;
    assert(match.position - 2 <= line.size());
    return line.substr(0, match.position - 2);
}

// True when name equals one of the players found so far (exact, case-sensitive).
bool IsKnownPlayer(const MatchRecord& record, std::string_view name);

// What a line did to the player table.
enum class Presence { Nothing, Known, Added, TooMany };

// Registers the player named by a line with the given decisive phrase. TooMany leaves
// PlayerCount above MaxPlayers: the run stops there.
Presence RegisterPresence(MatchRecord& record, std::string_view line, PresenceMatch match);

// An empty line during discovery: the text is not a game log, and nothing is to be shown.
void ForgetPlayersOfNoLog(MatchRecord& record);

// What classification needs to know of a line: which players' names occur in it, where each one
// occurs first, and whether a suicide phrase occurs.
class LineFindings {
  public:
    // Player p's name occurs first at the 1-based position; later calls for p are ignored.
    constexpr void AddName(PlayerNumber p, std::size_t position) {
        assert(p >= 1 && p < kPlayerSlots && position >= 1);
        const std::uint32_t bit = 1u << p;
        if ((names_ & bit) != 0) return;
        names_ |= bit;
        position_[p] = position;
    }
    constexpr void AddSuicidePhrase() { suicide_ = true; }
    // Forgets all that was added (positions are read only for names added since).
    constexpr void Clear() {
        names_ = 0;
        suicide_ = false;
    }
    constexpr bool HasName(PlayerNumber p) const { return (names_ & (1u << p)) != 0; }

    constexpr std::uint32_t names() const { return names_; }
    constexpr std::size_t position(PlayerNumber p) const { return HasName(p) ? position_[p] : 0; }
    constexpr bool suicide() const { return suicide_; }

  private:
    std::uint32_t names_ = 0;  // bit p: player p's name occurs
    std::array<std::size_t, kPlayerSlots> position_{};
    bool suicide_ = false;
};

// What the tally does with a line, given the players known: enough to repeat it for a line of
// the same bytes without looking at them again.
struct LineAction {
    LineResult result = LineNone;
    PlayerNumber victim = 0;
    PlayerNumber killer = 0;
};

// Classification from what a line holds. The first name is the lowest-numbered player named
// anywhere in the line, the second the next lowest-numbered one. A suicide goes to the first
// name; otherwise, as obituaries name the victim first ("victim was mortally wounded by
// killer"), the name that stands earlier is the victim.
constexpr LineAction Classify(const LineFindings& findings) {
    const std::uint32_t names = findings.names();
    const std::uint32_t rest = names & (names - 1);
    auto victim = static_cast<PlayerNumber>(names != 0 ? std::countr_zero(names) : 0);
    auto killer = static_cast<PlayerNumber>(rest != 0 ? std::countr_zero(rest) : 0);
    if (findings.suicide()) {
        return {victim != 0 ? LineSuicide : LineUnlistedPlayer, victim, killer};
    }
    if (findings.position(victim) > findings.position(killer)) std::swap(victim, killer);
    return {victim != 0 && killer != 0 ? LineFrag : LineNone, victim, killer};
}

// One tally step: what a line's action adds to the counts. A frag counts for the killer and
// records its victim; a suicide counts for the one who died and leaves the frag record alone; a
// suicide of nobody listed stops the tally. Player 0 in a field means "nothing of that kind".
struct TallyStep {
    PlayerNumber frag_by = 0;
    PlayerNumber frag_victim = 0;
    PlayerNumber suicide_of = 0;
    bool stop = false;
};

// Written without branches: the kinds of lines follow each other at random.
constexpr TallyStep StepFor(const LineAction& action) {
    const auto frag = static_cast<PlayerNumber>(action.result == LineFrag);
    const auto suicide = static_cast<PlayerNumber>(action.result == LineSuicide);
    return {static_cast<PlayerNumber>(action.killer * frag),
            static_cast<PlayerNumber>(action.victim * frag),
            static_cast<PlayerNumber>(action.victim * suicide),
            action.result == LineUnlistedPlayer};
}

}  // namespace ostrel
