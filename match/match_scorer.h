// SPDX-License-Identifier: GPL-3.0-or-later
// Scores the lines of one log, in order, into its matches: who fragged whom with what, who
// died, streaks. Holds one match at a time; its memory grows with the players, not the log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "match/line_rules.h"
#include "match/match_events.h"
#include "match/match_stats.h"

namespace ostrel::match {

class MatchScorer {
  public:
    // Finished matches with events go to sink, ranked, with file = file_label.
    MatchScorer(std::string_view file_label, MatchSink& sink);

    // The next line. At least eight bytes after it must be readable, as they are after every
    // line that ForEachLine hands out: names are read a word at a time.
    void Line(std::string_view line);
    // The same, read some lines later (EventReader::LineAhead) and scored at Flush: the lines'
    // texts must stay until then. For a reader that wakes now and then for a
    // few lines, as a follower of a growing log does.
    void LineAhead(std::string_view line);
    void Flush();
    // The next lines, read by an EventReader of their own (instead of Line).
    void Apply(const EventBatch& batch);
    // Closes the last match. Call once, after the last line.
    void Finish();
    // A ranked copy of the match still open, as Finish would hand it on now, or nothing while
    // it has no events. The match stays open.
    std::optional<Match> OpenMatch();

  private:
    void Start(std::string_view map, bool by_loading);
    void Close();
    // Ranks the open match's players into shown with who fragged whom. Taking moves the players
    // and leaves the matrix all zeros for the next match; else the match is left as it is.
    void RankInto(Match& shown, bool take);
    void Event();
    // The number of the player with the id in this match, added on first mention.
    std::uint32_t Player(std::uint32_t id);
    [[gnu::noinline]] std::uint32_t AddPlayer(std::uint32_t id);
    void Kill(std::uint32_t victim, std::uint32_t killer, Weapon weapon);
    void SelfDeath(std::uint32_t player, bool suicide);
    void CountVictim(std::uint32_t killer, std::uint32_t victim);

    MatchSink& sink_;
    bool wants_victims_;
    // For Line.
    EventReader reader_;
    EventBatch batch_;
    std::vector<std::string> names_;  // by id

    Match match_;
    bool started_by_loading_ = false;
    bool has_events_ = false;
    std::vector<std::uint32_t> number_of_id_;  // by id: the match's player number + 1, or 0
    std::vector<std::uint32_t> ids_in_match_;  // by player number
    std::vector<Count> streaks_;
    std::vector<std::uint32_t> ranked_;  // player numbers in ranked order, made at a match's end
    std::vector<std::uint32_t> places_;  // by player number: the place in ranked_
    // Who fragged whom among the first kNearVictims players, which is every player of a usual
    // match, in one flat matrix kept from match to match, and the rest by pair, so that memory
    // follows the frags. Only the cells of the match's pairs are ever non-zero.
    static constexpr std::uint32_t kNearVictims = 64;
    std::vector<Count> victims_;                            // [killer * kNearVictims + victim]
    std::unordered_map<std::uint64_t, Count> far_victims_;  // killer << 32 | victim: frags
    // By killer among the first kNearVictims: bit v set when they fragged player v. A match's
    // pairs are far fewer than the cells of its players: only theirs are looked at.
    std::vector<std::uint64_t> fragged_ = std::vector<std::uint64_t>(kNearVictims);

    // The first date since the last event or match start: it dates the match it lies in if
    // that match has no date yet when its next event comes, else the next match.
    std::optional<std::string> pending_date_;
};

}  // namespace ostrel::match
