// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for the fast run: the analysis as its line-by-line procedures describe it
// (ReadLine, DiscoverLine, ClassifyLine, TallyLine), applied one line after the other with no
// shortcut. Those procedures have table-driven tests of their own; tests and fuzz targets run
// both runs on the same text and compare what they leave behind.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/engine/run.h"
#include "analysis/match_record.h"
#include "support/message_recorder.h"

namespace ostrel::testing {

// What a run leaves: the match record and every message it showed, in order.
struct RunOutcome {
    MatchRecord record;
    std::vector<RecordedMessage> messages;
};

// The plain run over a log text.
RunOutcome ReferenceRun(std::string_view text);

// The program's own run (AnalyzeText) over the same text.
RunOutcome ProductionRun(std::string_view text);
// The same with other chunk sizes or filter code, to reach the corners of streaming.
RunOutcome ProductionRun(std::string_view text, const RunOptions& options);

// Empty when both outcomes agree on everything a run promises: the player count, the names of
// the players found, and, when there is a table, frags, suicides, the frag record of every
// player, the last line's victim and killer, and the messages. Otherwise a short description
// of the first difference.
std::string DescribeDifference(const RunOutcome& expected, const RunOutcome& actual);

}  // namespace ostrel::testing
