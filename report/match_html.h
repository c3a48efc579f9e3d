// SPDX-License-Identifier: GPL-3.0-or-later
// The match report page: the match statistics as one self-contained HTML5 page with inline
// styles, inline SVG charts and a small inline script that sorts the tables.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "match/match_stats.h"
#include "report/markup.h"
#include "report/text_blocks.h"

namespace ostrel {

// The most players of a match that its matrix, score chart and weapon bars show, and of the
// totals that their chart shows: those ranked highest. The tables of the rankings show every
// player. A page stays linear in the players: the matrix would grow with their square.
inline constexpr std::size_t kPagePlayers = 32;

// The whole page: per match the map, file and start time, the ranked table (with the rivals), a
// score chart,
// who fragged whom and the frags by weapon; then the totals with a chart, and the records.
std::string FormatMatchHtml(const match::MatchStats& stats);
// The same page handed to write in pieces as it is made, a match or so at a time, so that a long
// log's page is never held whole.
void WriteMatchHtml(const match::MatchStats& stats,
                    const std::function<void(std::string_view)>& write);

// The finished matches of a log being followed, as the page shows them: each match's section
// and its entry in the list of matches are made once, when it ends, and kept; the open match,
// the totals and the records are made anew for each page.
class PageMatches {
  public:
    // The next match, numbered after those added.
    void Add(const match::Match& match);
    std::size_t size() const { return count_; }

  private:
    friend void WriteFollowedMatchHtml(const PageMatches& matches, const match::Match* open,
                                       const std::vector<match::TotalsRow>& totals,
                                       const std::vector<match::Record>& records, bool reloads,
                                       const std::function<void(std::string_view)>& write);

    std::size_t count_ = 0;
    std::vector<std::string> files_;  // in the order they first appear
    Markup nav_;
    TextBlocks sections_;
    Markup made_;  // the section being made
};

// The whole page of the matches, the open one (if any, marked as in progress), the totals and
// the records. A page that reloads has the script that reloads it every two seconds, keeping
// scroll position and sort order.
void WriteFollowedMatchHtml(const PageMatches& matches, const match::Match* open,
                            const std::vector<match::TotalsRow>& totals,
                            const std::vector<match::Record>& records, bool reloads,
                            const std::function<void(std::string_view)>& write);

}  // namespace ostrel
