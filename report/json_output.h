// SPDX-License-Identifier: GPL-3.0-or-later
// The JSON of both analyses, written one way: the results table's document and the match
// statistics' document, with nlohmann-json, keys in their documented order, a player a line.
// The match statistics are written match by match: a long log's matches are never held at once.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/match_record.h"
#include "report/match_output.h"

namespace ostrel {

// {"file", "messages": [...], "players": [{"fragged": [...], "frags", "name", "number",
// "suicides", "total"}]}. Players are listed only when the run left a table.
std::string FormatJson(const MatchRecord& record, std::string_view file,
                       const std::vector<std::string>& messages);

// {"matches": [{"file", "map", "started", "players": [{"name", "frags", "deaths", "suicides",
// "score", "best_streak", "weapons": {...}, "fragged": {...}}]}], "totals": {"players":
// [{"name", "frags", "deaths", "suicides", "score", "matches"}]}}, players ranked, names decoded.
std::unique_ptr<MatchWriter> MakeMatchJsonWriter();

}  // namespace ostrel
