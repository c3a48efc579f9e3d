#include "match/match_analysis.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#include "match/log_lines.h"
#include "match/match_scorer.h"
#include "match/name_glob.h"
#include "results/name_decoding.h"

namespace ostrel::match {

namespace {

class AppendTo final : public MatchSink {
  public:
    explicit AppendTo(std::vector<Match>& matches) : matches_(matches) {}
    void Add(Match&& match) override { matches_.push_back(std::move(match)); }

  private:
    std::vector<Match>& matches_;
};

// Scores what source holds; false when it could not be read to its end.
bool Score(TextSource& source, std::string_view file_label, MatchSink& sink) {
    MatchScorer scorer(file_label, sink);
    if (!ForEachLine(source, [&scorer](std::string_view line) { scorer.Line(line); })) {
        return false;
    }
    scorer.Finish();
    return true;
}

bool ScoreFile(const std::string& path, std::string_view file_label, MatchSink& sink,
               MessageSink& messages) {
    LogFile file;
    if (!file.Open(path, messages)) return false;
    FileSource source(file);
    if (Score(source, file_label, sink)) return true;
    const int error = errno;  // of the read that failed
    ReportUnreadable(path, std::strerror(error), messages);
    return false;
}

}  // namespace

bool AnalyzeMatchLog(const std::string& path, std::string_view file_label, MatchSink& sink,
                     MessageSink& messages) {
    try {
        return ScoreFile(path, file_label, sink, messages);
    } catch (const std::bad_alloc&) {
        // A line longer than the memory at hand: the file cannot be read, which is no crash.
        ReportTooLarge(path, messages);
    } catch (const std::length_error&) {
        ReportTooLarge(path, messages);
    }
    return false;
}

bool AnalyzeMatchLog(const std::string& path, std::string_view file_label,
                     std::vector<Match>& matches, MessageSink& messages) {
    const std::size_t before = matches.size();
    AppendTo sink(matches);
    if (AnalyzeMatchLog(path, file_label, sink, messages)) return true;
    matches.erase(matches.begin() + static_cast<std::ptrdiff_t>(before), matches.end());
    return false;
}

void AnalyzeMatchText(std::string_view text, std::string_view file_label,
                      std::vector<Match>& matches) {
    MemorySource source(text);
    AppendTo sink(matches);
    Score(source, file_label, sink);
}

MatchSummary::MatchSummary(std::vector<std::string> hide_globs)
    : hide_globs_(std::move(hide_globs)) {}

bool MatchSummary::Hidden(const std::string& name) {
    if (hide_globs_.empty()) return false;
    if (const auto known = hidden_.find(name); known != hidden_.end()) return known->second;
    const std::string shown = DecodeName(name);
    const bool hidden =
        std::any_of(hide_globs_.begin(), hide_globs_.end(),
                    [&shown](const std::string& glob) { return GlobMatches(glob, shown); });
    hidden_.emplace(name, hidden);
    return hidden;
}

bool MatchSummary::Add(Match& match) {
    std::erase_if(match.players, [this](const PlayerStats& player) { return Hidden(player.name); });
    if (match.players.empty()) return false;
    for (const PlayerStats& player : match.players) {
        auto row = totals_.find(player.name);
        if (row == totals_.end()) {
            row = totals_.emplace(player.name, TotalsRow{}).first;
            row->second.name = player.name;
        }
        row->second.frags += player.frags;
        row->second.deaths += player.deaths;
        row->second.suicides += player.suicides;
        ++row->second.matches;
    }
    ++shown_;
    return true;
}

std::vector<TotalsRow> MatchSummary::Totals() const {
    std::vector<TotalsRow> rows;
    rows.reserve(totals_.size());
    for (const auto& [name, row] : totals_) rows.push_back(row);
    std::sort(rows.begin(), rows.end(), RanksBefore<TotalsRow>);
    return rows;
}

MatchStats Summarize(std::vector<Match> matches, const std::vector<std::string>& hide_globs) {
    MatchStats stats;
    MatchSummary summary(hide_globs);
    for (Match& match : matches) {
        if (summary.Add(match)) stats.matches.push_back(std::move(match));
    }
    stats.totals = summary.Totals();
    return stats;
}

}  // namespace ostrel::match
