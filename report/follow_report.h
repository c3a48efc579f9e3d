// SPDX-License-Identifier: GPL-3.0-or-later
// ostrel-report --match --follow: the match statistics of a log kept up to date while the game
// writes it. As text, each finished match's table is written once; on a terminal the open
// match's table is drawn below and drawn again in its place after each read. As the page, the
// whole page is replaced at once, at most once per interval, with every match so far (the open
// one marked as in progress), the totals and the records; each finished match's section is made
// once and kept, so that a page costs the open match, the totals and the records.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/messages.h"
#include "match/match_analysis.h"
#include "match/match_events.h"
#include "match/match_scorer.h"
#include "report/log_follower.h"
#include "report/match_html.h"
#include "report/match_output.h"

namespace ostrel {

struct FollowOptions {
    std::string file_label;  // the log's name in the output
    std::vector<std::string> hide;
    // The page's path for the page; empty for text.
    std::string page;
    std::chrono::milliseconds page_interval{1000};
    // Text: where it goes, and whether it is a terminal where the open match is drawn.
    std::FILE* text = nullptr;
    bool terminal = false;
    // Text written to a file of its own (not standard output) starts again with the log.
    std::string text_path;
};

class FollowReport final : public FollowTarget, public match::MatchSink {
  public:
    using Clock = std::chrono::steady_clock;

    FollowReport(FollowOptions options, MessageSink& messages);

    void Afresh() override;
    void Line(std::string_view line) override { scorer_->LineAhead(line); }
    void EndOfChunk() override { scorer_->Flush(); }
    void CaughtUp() override;

    void Add(match::Match&& match) override;
    // Neither the text nor the page shows victims by name (see MatchSink::WantsVictims).
    bool WantsVictims() const override { return false; }

    // When the page is next due, or nothing when it is up to date.
    std::optional<Clock::time_point> Due() const;
    // Writes the page if it is due at now.
    void WriteDue(Clock::time_point now = Clock::now());
    // Closes the open match and writes the last output: the text's totals and records, or the
    // page that no longer reloads. False where writing failed.
    bool End();

    // How many matches were found, and how many shown, since the log last started afresh.
    std::size_t found() const { return found_; }
    std::size_t shown() const { return summary_.shown(); }

  private:
    bool html() const { return !options_.page.empty(); }
    // The open match as shown (hidden players left out, rivals set); no match where it has no
    // events or nobody is shown.
    std::optional<match::Match> OpenShown();
    void WriteText(std::string_view text);
    void EraseOpenTable();
    void DrawOpenTable();
    bool WritePage(bool reloads);

    FollowOptions options_;
    MessageSink& messages_;
    std::unique_ptr<match::MatchScorer> scorer_;
    match::MatchSummary summary_;
    std::size_t found_ = 0;
    bool failed_ = false;  // a write of the text failed, or the last write of the page

    // Text.
    std::unique_ptr<MatchWriter> text_writer_;
    std::size_t open_lines_ = 0;  // lines of the open match's table on the terminal

    // The page.
    PageMatches pieces_;       // the finished matches shown
    bool page_behind_ = true;  // the page lacks news
    std::optional<Clock::time_point> written_;
};

}  // namespace ostrel
