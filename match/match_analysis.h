// The match statistics' entry points: a log file or a text scored into matches, and the
// matches of several files summed up into ranked totals.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/messages.h"
#include "match/match_stats.h"

namespace ostrel::match {

// Appends the matches of the log at path that have events, each ranked, with file =
// file_label. A file that cannot be read is reported through messages, adds nothing and
// yields false.
bool AnalyzeMatchLog(const std::string& path, std::string_view file_label,
                     std::vector<Match>& matches, MessageSink& messages);

// The same for a log's text in memory.
void AnalyzeMatchText(std::string_view text, std::string_view file_label,
                      std::vector<Match>& matches);

// Leaves out the players whose displayed name matches one of hide_globs (see GlobMatches),
// and matches left without players; the others' numbers stay as they are. Adds the totals of
// every player over all matches, ranked.
MatchStats Summarize(std::vector<Match> matches, const std::vector<std::string>& hide_globs = {});

}  // namespace ostrel::match
