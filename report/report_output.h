// SPDX-License-Identifier: GPL-3.0-or-later
// The three output formats of ostrel-report: the window's table as text, CSV and JSON.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/match_record.h"

namespace ostrel {

enum class ReportFormat { Text, Csv, Json };

// Parses "text", "csv" or "json"; false for anything else.
bool ParseReportFormat(std::string_view name, ReportFormat& format);

// The player labels, the column header and the score rows, one a line, each ended by "\n".
std::string FormatText(const MatchRecord& record);

// A header row, then one row per player: number, name, total, frags, suicides, and how often
// the player fragged each player (vs_01 .. vs_NN). Quoted as RFC 4180 asks; a name that a
// spreadsheet would take for a formula gets a ' in front (see AppendCsvText).
std::string FormatCsv(const MatchRecord& record);

// The run in the chosen format, as ostrel-report prints it: the text and CSV tables only when
// the run left one, the JSON document (see FormatJson) always.
std::string FormatTable(ReportFormat format, const MatchRecord& record, std::string_view file,
                        const std::vector<std::string>& messages);

}  // namespace ostrel
