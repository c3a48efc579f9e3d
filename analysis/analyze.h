// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis run: read a log, find its players, count its frags.
#pragma once

#include <string>
#include <string_view>

#include "analysis/match_record.h"
#include "analysis/messages.h"

namespace ostrel {

// Analyses the log file at path into record. Every outcome other than a full table is shown
// through messages; afterwards HasResults(record) tells whether there is a table to show. False
// where the log could not be read to its end (missing, unreadable, a damaged gzip file, too
// large), as against a log read whole that makes no table.
bool AnalyzeLog(const std::string& path, MatchRecord& record, MessageSink& messages);

// The same run on a log that is already in memory.
void AnalyzeText(std::string_view text, MatchRecord& record, MessageSink& messages);

}  // namespace ostrel
