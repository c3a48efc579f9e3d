// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/logic/match_report.h"

#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "analysis/log_reader.h"
#include "match/log_lines.h"
#include "match/match_analysis.h"
#include "match/match_events.h"
#include "report/match_html.h"

namespace ostrel {
namespace {

class Silent final : public MessageSink {
  public:
    void ShowMessage(std::string_view, std::string_view, MessageIcon) override {}
};

// Thrown at the first kill or death, to stop reading there.
struct FirstEvent {};

}  // namespace

std::optional<std::string> MatchReportPage(const std::string& path, MessageSink& messages) {
    std::vector<match::Match> matches;
    if (!match::AnalyzeMatchLog(path, FileNameOf(path), matches, messages)) return std::nullopt;
    if (matches.empty()) {
        messages.ShowMessage(kNoMatchEvents, kInfoTitle, MessageIcon::Information);
        return std::nullopt;
    }
    return FormatMatchHtml(match::Summarize(std::move(matches)));
}

std::string MatchReportFileName(std::string_view logPath) {
    return std::string(BaseNameOf(FileNameOf(logPath))) + "-match-report.html";
}

bool HoldsMatchEvents(const std::string& path) {
    Silent silent;
    LogFile file;
    if (!file.Open(path, silent)) return false;
    LogFileSource source(file);
    // The scorer's own reading of lines: a match is shown when it has a kill or a death.
    match::EventReader reader;
    match::EventBatch batch;
    try {
        match::ForEachLine(source, [&](std::string_view line) {
            reader.Line(line, batch);
            for (const match::ScoreEvent& event : batch.events) {
                if (event.step == match::Step::Kill || event.step == match::Step::SelfDeath) {
                    throw FirstEvent{};
                }
            }
            batch.clear();
        });
    } catch (const FirstEvent&) {
        return true;
    } catch (const std::bad_alloc&) {
        // A line longer than the memory at hand: the report could not be made either.
    } catch (const std::length_error&) {
    }
    return false;
}

std::string MatchesTip() {
    return std::string(kMatchesTip) + " (" + KeyName(CommandOf(Command::MatchReport).key) + ")";
}

std::string MatchReportHint(View view) {
    const std::string key = KeyName(CommandOf(Command::MatchReport).key);
    const std::string how = view == View::Results
                                ? "click \"" + std::string(kMatchesText) + "\" or press " + key
                                : "press " + key + ", or right-click the file and choose \"" +
                                      std::string(CommandOf(Command::MatchReport).text) + "\"";
    return std::string(kMatchReportExists) + how + ".";
}

void TellOfMatchReport(const std::string& path, std::size_t shownMessages, View view,
                       MessageSink& messages) {
    if (shownMessages == 0 || !HoldsMatchEvents(path)) return;
    messages.ShowMessage(MatchReportHint(view), kInfoTitle, MessageIcon::Information);
}

}  // namespace ostrel
