#include "analysis/analyze.h"

#include "analysis/discovery.h"
#include "analysis/log_reader.h"
#include "analysis/tally.h"

namespace ostrel {

void AnalyzeText(std::string_view text, MatchRecord& record, MessageSink& messages) {
    record.MaxPlayers = kPlayerLimit;
    record.PlayerCount = 0;

    LogLine line;
    for (LogLines lines(text); lines.Next(line);) {
        if (!DiscoverLine(record, line, messages)) return;
    }
    if (record.PlayerCount == 0) {
        messages.ShowMessage("No players found!", "Info:", MessageIcon::Information);
        return;
    }

    ResetTally(record);
    for (LogLines lines(text); lines.Next(line);) {
        if (!TallyLine(record, line.text, messages)) return;
    }
}

void AnalyzeLog(const std::string& path, MatchRecord& record, MessageSink& messages) {
    std::string text;
    if (!ReadLogFile(path, text, messages)) {
        // An unreadable file leaves nothing to show and the rest of the record as it was.
        record.PlayerCount = 0;
        return;
    }
    AnalyzeText(text, record, messages);
}

}  // namespace ostrel
