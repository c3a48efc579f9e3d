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
#include "match/match_stats.h"

namespace ostrel::match {

class MatchScorer {
  public:
    // Finished matches with events go to sink, ranked, with file = file_label.
    MatchScorer(std::string_view file_label, MatchSink& sink);

    void Line(std::string_view line);
    // Closes the last match. Call once, after the last line.
    void Finish();

  private:
    void Start(std::string_view map, bool by_loading);
    void Close();
    void Event();
    std::uint32_t Player(std::string_view name);
    void Kill(std::string_view victim, std::string_view killer, Weapon weapon);
    void SelfDeath(std::string_view name, bool suicide);

    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };

    std::string file_;
    MatchSink& sink_;
    KnownNames known_;

    Match match_;
    bool started_by_loading_ = false;
    bool has_events_ = false;
    std::unordered_map<std::string, std::uint32_t, Hash, std::equal_to<>> index_;
    std::vector<Count> streaks_;
    std::vector<std::vector<Count>> victims_;  // [killer][victim]: frags

    // The first date since the last event or match start: it dates the match it lies in if
    // that match has no date yet when its next event comes, else the next match.
    std::optional<std::string> pending_date_;
};

}  // namespace ostrel::match
