// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/analyze.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

#include "analysis/engine/run.h"
#include "analysis/log_reader.h"

namespace ostrel {

void AnalyzeText(std::string_view text, MatchRecord& record, MessageSink& messages) {
    MemorySource source(text);
    ShowRunEnd(RunAnalysis(source, record), record, messages);
}

namespace {

bool AnalyzeFile(const std::string& path, MatchRecord& record, MessageSink& messages) {
    {
        LogFile file;
        if (!file.Open(path, messages)) {
            // An unreadable file leaves nothing to show and the rest of the record as it was.
            record.PlayerCount = 0;
            return false;
        }
        // Both passes stream the file: far cheaper than holding all of it in fresh memory.
        LogFileSource source(file);
        const RunEnd end = RunAnalysis(source, record);
        if (end != RunEnd::SourceTrouble && file.Unchanged()) {
            ShowRunEnd(end, record, messages);
            return true;
        }
        if (file.Copied()) {
            // A copy never changes, and its source (standard input) cannot be read again.
            record.PlayerCount = 0;
            ReportUnreadable(path, std::strerror(errno), messages);
            return false;
        }
    }
    // The file changed while it was read (a server still writing it) or a read failed: analyse
    // one copy of it, read whole, as it is now.
    std::string text;
    if (!ReadLogFile(path, text, messages)) {
        record.PlayerCount = 0;
        return false;
    }
    AnalyzeText(text, record, messages);
    return true;
}

}  // namespace

bool AnalyzeLog(const std::string& path, MatchRecord& record, MessageSink& messages) {
    try {
        return AnalyzeFile(path, record, messages);
    } catch (const std::bad_alloc&) {
        // A line longer than the memory at hand: the file cannot be read, which is no crash.
        record.PlayerCount = 0;
        ReportTooLarge(path, messages);
    } catch (const std::length_error&) {
        record.PlayerCount = 0;
        ReportTooLarge(path, messages);
    }
    return false;
}

}  // namespace ostrel
