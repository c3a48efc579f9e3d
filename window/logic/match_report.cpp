// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/logic/match_report.h"

#include <utility>
#include <vector>

#include "analysis/log_reader.h"
#include "match/log_lines.h"
#include "match/match_analysis.h"
#include "match/match_events.h"
#include "report/match_html.h"

namespace ostrel {
namespace {

// Builds the match report page of a log and words the hints that lead the user to it.
// MatchReportPage runs the full match analysis and passes on the caller's message sink. The two
// yes-or-no questions, HoldsMatchEvents and IsServerLog, go through ReadLines instead, which shows
// no messages and ends the reading early once the answer is known. The hints take key and menu
// text from the command table, so they follow a change made there.
class Silent final : public MessageSink {
  public:
    void ShowMessage(std::string_view, std::string_view, MessageIcon) override {}
};

// A log that comes to its end once told to stop, so that a reading stops there.
class StoppableSource final : public TextSource {
  public:
    explicit StoppableSource(TextSource& source) : source_(source) {}
    void Stop() { stopped_ = true; }
    bool Stopped() const { return stopped_; }
    bool ReadAt(std::uint64_t offset, char* to, std::size_t size, std::size_t& got) override {
        got = 0;
        // After Stop this succeeds with zero bytes, which reads as the end of the log and not as a
        // failed read.
        return stopped_ || source_.ReadAt(offset, to, size, got);
    }
    std::uint64_t ExpectedSize() const override { return source_.ExpectedSize(); }

  private:
    TextSource& source_;
    bool stopped_ = false;
};

// Hands keep_reading the lines of the log at path as the match statistics cut them, while it
// returns true. A file that cannot be read has no lines, silently.
template <class KeepReading>
void ReadLines(const std::string& path, KeepReading&& keep_reading) {
    Silent silent;
    // Each of these three refers to the one before it without owning it, so their order matters:
    // they are destroyed in reverse.
    LogFile file;
    if (!file.Open(path, silent)) return;
    LogFileSource whole(file);
    StoppableSource source(whole);
    match::ForEachLine(source, [&](std::string_view line) {
        // Lines that were read in before the stop may still arrive. The first test keeps them from
        // keep_reading, whose last answer must stand.
        if (!source.Stopped() && !keep_reading(line)) source.Stop();
    });
}

}  // namespace

std::optional<std::string> MatchReportPage(const std::string& path, MessageSink& messages) {
    std::vector<match::Match> matches;
    if (!match::AnalyzeMatchLog(path, FileNameOf(path), matches, messages)) return std::nullopt;
    // A log that was read but holds no match gets its own message here, since an empty result is
    // no failure to the analysis.
    if (matches.empty()) {
        messages.ShowMessage(kNoMatchEvents, kInfoTitle, MessageIcon::Information);
        return std::nullopt;
    }
    return FormatMatchHtml(match::Summarize(std::move(matches)));
}

std::string MatchReportFileName(std::string_view logPath) {
    return std::string(BaseNameOf(FileNameOf(logPath))) + "-match-report." +
           std::string(kMatchReportSuffix);
}

bool HoldsMatchEvents(const std::string& path) {
    // The scorer's own reading of lines: a match is shown when it has a kill or a death.
    match::EventReader reader;
    match::EventBatch batch;
    bool holds = false;
    ReadLines(path, [&](std::string_view line) {
        reader.Line(line, batch);
        for (const match::ScoreEvent& event : batch.events) {
            // Once true it stays true, whatever other events the same line adds.
            holds =
                holds || event.step == match::Step::Kill || event.step == match::Step::SelfDeath;
        }
        batch.clear();
        return !holds;
    });
    return holds;
}

bool IsServerLog(const std::string& path) {
    constexpr std::string_view kServerEcho = "[ ";
    constexpr std::size_t kFirstLines = 16;
    std::size_t echoed = 0;
    bool all = true;
    ReadLines(path, [&](std::string_view line) {
        // Holds the verdict of the latest line. The first line without the prefix makes it false
        // and ends the reading, so one such line among the first 16 is enough for a no.
        all = line.starts_with(kServerEcho);
        // The sixteenth prefixed line stops the reading with all still true.
        return all && ++echoed < kFirstLines;
    });
    // A shorter log counts too if all its lines carry the prefix. An empty or unreadable one
    // leaves all true but echoed at 0, and so is no server log.
    return all && echoed > 0;
}

std::string ServerLogNote() {
    return "SERVER LOG: the game's scoring is in its match report (" + std::string(kMatchesText) +
           ", " + KeyName(CommandOf(Command::MatchReport).key) + ")";
}

std::string MatchesTip() {
    return std::string(kMatchesTip) + " (" + KeyName(CommandOf(Command::MatchReport).key) + ")";
}

std::string MatchReportHint(View view) {
    const std::string key = KeyName(CommandOf(Command::MatchReport).key);
    // The button is named only for the results view; elsewhere the hint points to the context
    // menu.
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
