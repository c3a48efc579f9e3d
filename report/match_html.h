// SPDX-License-Identifier: GPL-3.0-or-later
// The match report page: the match statistics as one self-contained HTML5 page with inline
// styles, inline SVG charts and a small inline script that sorts the tables.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "match/match_stats.h"

namespace ostrel {

// The whole page: per match the map, file and start time, the ranked table (with the rivals), a
// score chart,
// who fragged whom and the frags by weapon; then the totals with a chart, and the records.
std::string FormatMatchHtml(const match::MatchStats& stats);
// The same page handed to write in pieces as it is made, a match or so at a time, so that a long
// log's page is never held whole.
void WriteMatchHtml(const match::MatchStats& stats,
                    const std::function<void(std::string_view)>& write);

}  // namespace ostrel
