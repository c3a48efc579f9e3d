// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: runs the analysis on arbitrary bytes and checks what the match record promises
// afterwards. Any broken promise aborts, so libFuzzer keeps the input and the replay test fails.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analyze.h"
#include "analysis/app_info.h"
#include "analysis/discovery.h"
#include "analysis/run_end.h"
#include "analysis/tally.h"
#include "results/results_table.h"
#include "support/message_recorder.h"
#include "support/reference_analysis.h"

namespace ostrel {
namespace {

using Message = testing::RecordedMessage;
using Messages = testing::MessageRecorder;

void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "broken invariant: %s\n", what);
    std::abort();
}

struct Run {
    MatchRecord record;
    Messages messages;
    bool tallied = false;
};

// The outcome must be exactly one of: a stop in discovery with its one message, or a tally,
// possibly stopped by the unlisted-player message.
void CheckOutcome(Run& run) {
    const MatchRecord& r = run.record;
    const std::vector<Message>& shown = run.messages.messages;
    Require(r.MaxPlayers == kPlayerLimit, "MaxPlayers is 16 after a run");
    Require(r.PlayerCount >= 0 && r.PlayerCount <= kPlayerLimit + 1, "PlayerCount in 0..17");
    if (r.PlayerCount == 0) {
        Require(shown.size() == 1, "no players comes with one message");
        Require(shown[0].text == kNoPlayersMessage || shown[0].text == kNotALogMessage,
                "no players comes with the no-players or not-a-log message");
    } else if (r.PlayerCount == kPlayerLimit + 1) {
        Require(shown.size() == 1 && shown[0].text == TooManyPlayersMessage(kPlayerLimit),
                "17 players comes with the too-many message");
    } else {
        run.tallied = true;
        Require(shown.empty() || (shown.size() == 1 &&
                                  shown[0] == Message{UnlistedPlayerMessage(),
                                                      std::string(kAppTitle), MessageIcon::None}),
                "a tally shows at most the unlisted-player message");
    }
    for (const Message& m : shown) {
        if (m.text != UnlistedPlayerMessage()) {
            Require(m.title == kInfoTitle && m.icon == MessageIcon::Information,
                    "discovery messages have the title Info: and the information icon");
        }
    }
}

bool StartsWithPhrase(std::string_view rest) {
    for (const std::string_view phrase : PresencePhrases) {
        if (rest.starts_with(phrase)) return true;
    }
    return false;
}

// Every name stands at the start of some line, followed by one character and a presence phrase.
bool NameIsFromALine(std::string_view text, std::string_view name) {
    for (std::size_t start = 0; start < text.size(); ++start) {
        if (start > 0 && text[start - 1] != '\r' && text[start - 1] != '\n') continue;
        const std::string_view line = text.substr(start);
        if (line.starts_with(name) && line.size() > name.size() &&
            StartsWithPhrase(line.substr(name.size() + 1))) {
            return true;
        }
    }
    return false;
}

void CheckPlayers(std::string_view text, const MatchRecord& r) {
    const bool lineFeedsEnd = text.find('\r') == std::string_view::npos;
    const int stored = r.PlayerCount > kPlayerLimit ? kPlayerLimit : r.PlayerCount;
    for (int p = 1; p <= stored; ++p) {
        const std::string& name = r.PlayerNames[static_cast<std::size_t>(p)];
        for (int q = 1; q < p; ++q) {
            Require(name != r.PlayerNames[static_cast<std::size_t>(q)], "names are different");
        }
        Require(name.find('\r') == std::string::npos, "a name holds no CR");
        Require(!lineFeedsEnd || name.find('\n') == std::string::npos,
                "a name holds no LF when LF ends lines");
        Require(NameIsFromALine(text, name), "a name stands before a presence phrase");
    }
}

void CheckTally(std::string_view text, const MatchRecord& r) {
    // No line counts twice, so the counts cannot pass the number of lines.
    Counter lines = 1;
    for (const char c : text) lines += (c == '\r' || c == '\n') ? 1 : 0;
    Counter counted = 0;
    for (int p = 1; p <= r.PlayerCount; ++p) {
        const auto slot = static_cast<std::size_t>(p);
        const Counter frags = r.Frags[slot];
        Require(frags >= 0 && r.Suicides[slot] >= 0, "counts are not negative");
        counted += frags + r.Suicides[slot];
        const auto& victims = r.FragVictims[slot];
        Require(victims.size() == static_cast<std::size_t>(frags) + 1,
                "the frag record holds exactly Frags entries after element 0");
        for (std::size_t k = 1; k < victims.size(); ++k) {
            Require(victims[k] >= 1 && victims[k] <= r.PlayerCount,
                    "a frag record entry names a player");
            Require(victims[k] != p, "nobody frags himself");
        }
        const auto counts = CountVictims(r, p);
        Counter sum = 0;
        for (const Counter c : counts) sum += c;
        Require(counts[0] == 0, "nobody is counted as player 0");
        Require(sum == frags, "the victim counts add up to Frags");
    }
    Require(counted <= lines, "no more frags and suicides than lines");
}

bool IsUtf8WithoutLineEnds(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<std::uint8_t>(s[i]);
        std::size_t extra = 0;
        if (b < 0x80) {
            if (b == '\r' || b == '\n') return false;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
        } else {
            return false;  // names decode to the Basic Multilingual Plane only
        }
        if (i + extra >= s.size() && extra > 0) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((static_cast<std::uint8_t>(s[i + k]) & 0xC0) != 0x80) return false;
        }
        i += extra + 1;
    }
    return true;
}

std::size_t CountOf(std::string_view s, std::string_view part) {
    std::size_t n = 0;
    for (std::size_t at = s.find(part); at != std::string_view::npos; at = s.find(part, at + 1)) {
        ++n;
    }
    return n;
}

void CheckTable(const MatchRecord& r) {
    const ResultsTable table = BuildResultsTable(r);
    const auto n = static_cast<std::size_t>(r.PlayerCount);
    Require(table.PlayerLabels.size() == n && table.ScoreRows.size() == n,
            "the table has one label and one row per player");
    Require(CountOf(table.ColumnHeader, " | ") == n, "the header has one cell per player");
    for (std::size_t row = 0; row < n; ++row) {
        const std::string& label = table.PlayerLabels[row].text;
        Require(IsUtf8WithoutLineEnds(label), "a label is one line of UTF-8");
        Require(label.starts_with(" " + FormatTwoDigits(static_cast<Counter>(row + 1)) + ".) "),
                "a label starts with its player number");
        Require(CountOf(table.ScoreRows[row].text, " | ") == n,
                "a score row has one cell per player");
    }
}

bool SameOutcome(const Run& a, const Run& b) {
    if (a.record.PlayerCount != b.record.PlayerCount) return false;
    if (!(a.messages.messages == b.messages.messages)) return false;
    const int stored = a.record.PlayerCount > kPlayerLimit ? kPlayerLimit : a.record.PlayerCount;
    for (int p = 1; p <= stored; ++p) {
        const auto slot = static_cast<std::size_t>(p);
        if (a.record.PlayerNames[slot] != b.record.PlayerNames[slot]) return false;
        if (!a.tallied) continue;
        if (a.record.Frags[slot] != b.record.Frags[slot]) return false;
        if (a.record.Suicides[slot] != b.record.Suicides[slot]) return false;
        if (a.record.FragVictims[slot] != b.record.FragVictims[slot]) return false;
    }
    return true;
}

// A record left behind by a full 16-player run with frags and suicides for everyone, so that a
// run that reuses it shows whether anything stale leaks into the new result.
const MatchRecord& BusyRecord() {
    static const MatchRecord busy = [] {
        std::string log;
        for (int p = 0; p < kPlayerLimit; ++p) {
            log += "Player" + std::to_string(p) + " entered the game\r\n";
        }
        for (int p = 0; p < kPlayerLimit; ++p) {
            const std::string killer = "Player" + std::to_string(p);
            const std::string victim = "Player" + std::to_string((p + 1) % kPlayerLimit);
            log += victim + " was minced by " + killer + "'s rocket\r\n";
            log += killer + " cratered.\r\n";
        }
        MatchRecord record;
        Messages ignored;
        AnalyzeText(log, record, ignored);
        return record;
    }();
    return busy;
}

Run Analyze(std::string_view text, const MatchRecord& before) {
    Run run;
    run.record = before;
    AnalyzeText(text, run.record, run.messages);
    CheckOutcome(run);
    return run;
}

}  // namespace
}  // namespace ostrel

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ostrel;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const Run run = Analyze(text, MatchRecord{});
    CheckPlayers(text, run.record);
    if (run.tallied) {
        CheckTally(text, run.record);
        CheckTable(run.record);
    }

    // The fast run agrees with the plain, line-by-line one, also when it streams the text in
    // chunks of a few bytes through the portable filter, cuts the text in two anywhere, and
    // numbering lines stops at any limit.
    const testing::RunOutcome expected = testing::ReferenceRun(text);
    const auto byte = [&](std::size_t back) { return size < back ? 0u : data[size - back]; };
    RunOptions cut{.chunk = 1 + byte(1) % 97, .kernel = FilterKernel::Portable, .split_from = 0};
    cut.split_share = byte(2) * 1000u / 255u;
    cut.parallel = false;  // a thread for each input would slow the search down
    if (byte(3) < 128) {
        cut.limits = {.lines = 1 + byte(3) % 50,
                      .distinct = 1 + byte(1) % 7,
                      .longest = byte(3),
                      .bytes = 16 + byte(2) * 2};
    }
    for (const RunOptions& options : {RunOptions{}, cut}) {
        const std::string difference =
            testing::DescribeDifference(expected, testing::ProductionRun(text, options));
        if (!difference.empty()) std::fprintf(stderr, "%s\n", difference.c_str());
        Require(difference.empty(), "the fast run agrees with the reference run");
    }

    // A run overwrites the record in place: what an earlier run left must not matter.
    Require(SameOutcome(run, Analyze(text, BusyRecord())),
            "a reused record gives the same result as a fresh one");

    // A log without any CR reads as the same log with every LF made CR LF.
    if (text.find('\r') == std::string_view::npos) {
        std::string crLf;
        crLf.reserve(size + size / 8);
        for (const char c : text) {
            if (c == '\n') crLf += '\r';
            crLf += c;
        }
        Require(SameOutcome(run, Analyze(crLf, MatchRecord{})),
                "LF line ends give the same result as CR LF ones");
    }
    return 0;
}
