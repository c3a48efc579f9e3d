// SPDX-License-Identifier: GPL-3.0-or-later
// The second pass: count frags, suicides and who fragged whom into the match record.
#pragma once

#include <string_view>

#include "analysis/match_record.h"
#include "analysis/messages.h"
#include "analysis/run_end.h"

namespace ostrel {

// Zeroes the counters and frag records of players 1..PlayerCount before the tally.
void ResetTally(MatchRecord& record);

// Counts one line (StepFor). Returns false when the run must stop; the reason has then been
// shown through messages and the counts of the earlier lines stay.
bool TallyLine(MatchRecord& record, std::string_view line, MessageSink& messages);

}  // namespace ostrel
