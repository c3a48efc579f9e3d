#include "match/match_analysis.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <new>
#include <stdexcept>
#include <utility>

#include "match/log_lines.h"
#include "match/match_scorer.h"
#include "match/name_glob.h"
#include "results/name_decoding.h"

namespace ostrel::match {

namespace {

// Scores what source holds; false (and nothing appended) when it could not be read.
bool Score(TextSource& source, std::string_view file_label, std::vector<Match>& matches) {
    std::vector<Match> found;
    MatchScorer scorer(file_label, found);
    if (!ForEachLine(source, [&scorer](std::string_view line) { scorer.Line(line); })) {
        return false;
    }
    scorer.Finish();
    matches.insert(matches.end(), std::make_move_iterator(found.begin()),
                   std::make_move_iterator(found.end()));
    return true;
}

bool ScoreFile(const std::string& path, std::string_view file_label, std::vector<Match>& matches,
               MessageSink& messages) {
    LogFile file;
    if (!file.Open(path, messages)) return false;
    FileSource source(file);
    if (Score(source, file_label, matches)) return true;
    const int error = errno;  // of the read that failed
    ReportUnreadable(path, std::strerror(error), messages);
    return false;
}

bool Hidden(const std::string& name, const std::vector<std::string>& hide_globs) {
    if (hide_globs.empty()) return false;
    const std::string shown = DecodeName(name);
    return std::any_of(hide_globs.begin(), hide_globs.end(),
                       [&shown](const std::string& glob) { return GlobMatches(glob, shown); });
}

}  // namespace

bool AnalyzeMatchLog(const std::string& path, std::string_view file_label,
                     std::vector<Match>& matches, MessageSink& messages) {
    try {
        return ScoreFile(path, file_label, matches, messages);
    } catch (const std::bad_alloc&) {
        // A line longer than the memory at hand: the file cannot be read, which is no crash.
        ReportTooLarge(path, messages);
    } catch (const std::length_error&) {
        ReportTooLarge(path, messages);
    }
    return false;
}

void AnalyzeMatchText(std::string_view text, std::string_view file_label,
                      std::vector<Match>& matches) {
    MemorySource source(text);
    Score(source, file_label, matches);
}

MatchStats Summarize(std::vector<Match> matches, const std::vector<std::string>& hide_globs) {
    MatchStats stats;
    std::map<std::string, TotalsRow> totals;
    for (Match& match : matches) {
        std::erase_if(match.players, [&hide_globs](const PlayerStats& player) {
            return Hidden(player.name, hide_globs);
        });
        if (match.players.empty()) continue;
        for (const PlayerStats& player : match.players) {
            TotalsRow& row = totals[player.name];
            row.name = player.name;
            row.frags += player.frags;
            row.deaths += player.deaths;
            row.suicides += player.suicides;
            ++row.matches;
        }
        stats.matches.push_back(std::move(match));
    }
    stats.totals.reserve(totals.size());
    for (auto& [name, row] : totals) stats.totals.push_back(std::move(row));
    std::sort(stats.totals.begin(), stats.totals.end(), RanksBefore<TotalsRow>);
    return stats;
}

}  // namespace ostrel::match
