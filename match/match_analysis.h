// SPDX-License-Identifier: GPL-3.0-or-later
// The match statistics' entry points: a log file or a text scored into matches, and the
// matches of several files summed up into ranked totals.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/bytes.h"
#include "analysis/messages.h"
#include "match/line_rules.h"
#include "match/log_lines.h"
#include "match/match_stats.h"
#include "match/records.h"
#include "match/rivals.h"

namespace ostrel::match {

// Hands each match of the log at path that has events to sink, ranked, with file =
// file_label, as soon as the match ends. A file that cannot be read is reported through
// messages and yields false; where reading failed halfway, the matches before stay handed on.
bool AnalyzeMatchLog(const std::string& path, std::string_view file_label, MatchSink& sink,
                     MessageSink& messages);

// Appends the matches of the log at path that have events, each ranked, with file =
// file_label. A file that cannot be read is reported through messages, adds nothing and
// yields false.
bool AnalyzeMatchLog(const std::string& path, std::string_view file_label,
                     std::vector<Match>& matches, MessageSink& messages);

// How a log is read.
struct ScoreOptions {
    // A log of at least this many bytes has its lines read on a second thread while this one
    // scores them: reading the lines and scoring them take about the same time.
    std::uint64_t parallel_from = 1 << 20;
    // Events handed over at a time.
    std::size_t batch_events = 8192;
    std::size_t chunk = kChunk;
};

// The same for a log's text in memory.
void AnalyzeMatchText(std::string_view text, std::string_view file_label,
                      std::vector<Match>& matches, const ScoreOptions& options = {});

// Sums up matches one at a time: leaves out the players whose displayed name matches one of
// the hide globs (see GlobMatches), the others' numbers as they are, and adds up every
// player's totals, rivals and the records. Its memory grows with the players, not with the
// matches.
class MatchSummary {
  public:
    explicit MatchSummary(std::vector<std::string> hide_globs = {});

    // Leaves the hidden players out of match, sets the others' rivals and counts them. False
    // when no player is left: such a match is not shown.
    bool Add(Match& match);
    // The same without counting the match: for one still being played, shown as it is now.
    bool Show(Match& match);
    // How many matches were shown.
    std::size_t shown() const { return shown_; }
    // Every shown player's totals, ranked; with open (a match that Show made ready) counted too,
    // as if it had been added, while the summary stays as it is.
    std::vector<TotalsRow> Totals(const Match* open = nullptr) const;
    // The records over the matches shown, and open.
    std::vector<Record> Records(const Match* open = nullptr) const;

  private:
    bool Hidden(const std::string& name);
    // Leaves the hidden players out of match; false when no player is left.
    bool LeaveHiddenOut(Match& match);
    static void AddTo(TotalsRow& row, const PlayerStats& player);

    std::vector<std::string> hide_globs_;
    std::unordered_map<std::string, bool, NameHash, std::equal_to<>> hidden_;  // decided once
    // A shown player's id, their place in totals_ and in rivals_, looked up once per match.
    std::unordered_map<std::string, std::uint32_t, NameHash, std::equal_to<>> ids_;
    std::vector<TotalsRow> totals_;         // by id
    std::vector<std::uint32_t> match_ids_;  // by place in the match being added
    RivalCounts rivals_;
    RecordBook records_;
    std::size_t shown_ = 0;
};

// All matches at once through MatchSummary: the shown matches, the ranked totals and the
// records.
MatchStats Summarize(std::vector<Match> matches, const std::vector<std::string>& hide_globs = {});

}  // namespace ostrel::match
