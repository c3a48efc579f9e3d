// The output formats of ostrel-report --match: the match statistics as text tables, CSV and
// JSON. A format is a name and a writer in one table, so that adding one is adding a row.
#pragma once

#include <string>
#include <string_view>

#include "match/match_stats.h"

namespace ostrel {

using MatchWriter = std::string (*)(const match::MatchStats& stats);

struct MatchFormat {
    std::string_view name;
    MatchWriter write;
};

// The format called name, or nullptr.
const MatchFormat* FindMatchFormat(std::string_view name);
// The names of all formats for a help text: "text, csv or json".
std::string MatchFormatNames();

// The map of a match as shown: its name decoded, "(none)" for the events before the first map.
std::string MapText(const match::Match& match);

// Per match a header line (file, map, started) and its ranked table, then the totals.
std::string FormatMatchText(const match::MatchStats& stats);
// One row per player and match, with the frags of each weapon; quoted as RFC 4180 asks.
std::string FormatMatchCsv(const match::MatchStats& stats);
// {"matches": [...], "totals": {"players": [...]}}, players ranked, names decoded.
std::string FormatMatchJson(const match::MatchStats& stats);

}  // namespace ostrel
