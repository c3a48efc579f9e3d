// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/reference_analysis.h"

#include <sstream>

#include "analysis/analyze.h"
#include "analysis/discovery.h"
#include "analysis/log_reader.h"
#include "analysis/run_end.h"
#include "analysis/tally.h"

namespace ostrel::testing {

namespace {

// The run as the line-by-line procedures describe it, one line after the other: ReadLine's
// lines, DiscoverLine on each, then ResetTally and TallyLine (with ClassifyLine) on each.
void RunLineByLine(std::string_view text, MatchRecord& record, MessageSink& messages) {
    // Set before the first line is read, because DiscoverLine works on this record and the check
    // after the loop relies on the count having started at zero.
    record.MaxPlayers = kPlayerLimit;
    record.PlayerCount = 0;
    LogLine line;
    for (LogLines lines(text); lines.Next(line);) {
        // False ends the whole run: neither the no-players check nor the tally follows, and the
        // record keeps what discovery had put in it.
        if (!DiscoverLine(record, line, messages)) return;
    }
    if (record.PlayerCount == 0) {
        ShowRunEnd(RunEnd::NoPlayers, record, messages);
        return;
    }
    // The second pass reads the text again from its start with a new LogLines, so lines are
    // tallied against the players that the complete first pass found.
    ResetTally(record);
    for (LogLines lines(text); lines.Next(line);) {
        if (!TallyLine(record, line.text, messages)) return;
    }
}

// Quotes text for a failure report. Quotes, backslashes and bytes outside 0x20 to 0x7e become hex
// without padding, so A followed by CR LF comes out as "A\xd\xa".
std::string Printable(std::string_view text) {
    std::ostringstream out;
    out << '"';
    for (const char c : text) {
        // Plain char may be signed; without the cast a byte such as 0xe9 could turn negative and
        // print as ffffffe9.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\') {
            out << c;
        } else {
            out << "\\x" << std::hex << static_cast<int>(byte) << std::dec;
        }
    }
    out << '"';
    return out.str();
}

// What run(record, messages) leaves in a fresh record, with the messages it showed.
template <class Run>
RunOutcome OutcomeOf(Run run) {
    RunOutcome outcome;
    MessageRecorder recorder;
    run(outcome.record, recorder);
    outcome.messages = std::move(recorder.messages);
    return outcome;
}

}  // namespace

RunOutcome ReferenceRun(std::string_view text) {
    return OutcomeOf([text](MatchRecord& record, MessageSink& messages) {
        RunLineByLine(text, record, messages);
    });
}

RunOutcome ProductionRun(std::string_view text) {
    return OutcomeOf([text](MatchRecord& record, MessageSink& messages) {
        AnalyzeText(text, record, messages);
    });
}

RunOutcome ProductionRun(std::string_view text, const RunOptions& options) {
    return OutcomeOf([text, &options](MatchRecord& record, MessageSink& messages) {
        MemorySource source(text);
        // RunAnalysis has finished by the time ShowRunEnd is entered, since its result is the
        // argument that selects the ending shown.
        ShowRunEnd(RunAnalysis(source, record, options), record, messages);
    });
}

std::string DescribeDifference(const RunOutcome& expected, const RunOutcome& actual) {
    std::ostringstream out;
    const MatchRecord& e = expected.record;
    const MatchRecord& a = actual.record;
    if (e.PlayerCount != a.PlayerCount) {
        out << "PlayerCount " << a.PlayerCount << ", expected " << e.PlayerCount;
        return out.str();
    }
    // A count above kPlayerLimit is cut to it, so the loop compares names 1 to kPlayerLimit at
    // most.
    const int named = e.PlayerCount < kPlayerLimit ? e.PlayerCount : kPlayerLimit;
    for (std::size_t p = 1; p <= static_cast<std::size_t>(named); ++p) {
        if (e.PlayerNames[p] != a.PlayerNames[p]) {
            out << "name of player " << p << " is " << Printable(a.PlayerNames[p]) << ", expected "
                << Printable(e.PlayerNames[p]);
            return out.str();
        }
    }
    // Compared before the results check, so runs that end without a table must still agree on
    // their messages.
    if (expected.messages != actual.messages) {
        out << "messages differ: " << actual.messages.size() << " shown, expected "
            << expected.messages.size();
        if (!expected.messages.empty())
            out << " (first expected " << Printable(expected.messages[0].text) << ")";
        return out.str();
    }
    if (!HasResults(e)) return {};
    for (std::size_t p = 1; p <= static_cast<std::size_t>(e.PlayerCount); ++p) {
        if (e.Frags[p] != a.Frags[p] || e.Suicides[p] != a.Suicides[p]) {
            out << "player " << p << " has " << a.Frags[p] << "/" << a.Suicides[p]
                << " frags/suicides, expected " << e.Frags[p] << "/" << e.Suicides[p];
            return out.str();
        }
        const std::size_t frags = static_cast<std::size_t>(e.Frags[p]);
        // Equal sizes are settled first, so the bounds check on one vector in the loop below
        // covers both.
        if (a.FragVictims[p].size() != e.FragVictims[p].size()) {
            out << "frag record of player " << p << " holds " << a.FragVictims[p].size()
                << " entries, expected " << e.FragVictims[p].size();
            return out.str();
        }
        for (std::size_t k = 1; k <= frags; ++k) {
            // Entry 0 is skipped, so two frags need three entries: with a size of 2, k = 2 stops
            // here before reading past the end.
            if (a.FragVictims[p].size() <= k || e.FragVictims[p][k] != a.FragVictims[p][k]) {
                out << "victim of frag " << k << " of player " << p << " differs";
                return out.str();
            }
        }
    }
    if (e.LineVictim != a.LineVictim || e.LineKiller != a.LineKiller) {
        out << "last line's victim/killer " << int{a.LineVictim} << "/" << int{a.LineKiller}
            << ", expected " << int{e.LineVictim} << "/" << int{e.LineKiller};
        return out.str();
    }
    return {};
}

}  // namespace ostrel::testing
