#include "support/reference_analysis.h"

#include <cstdint>
#include <sstream>

#include "analysis/analyze.h"
#include "analysis/app_info.h"

namespace ostrel::testing {

namespace {

constexpr std::string_view kPresence[] = {
    "was kicked",       "checked out",     "is being",        "was maimed",
    "was minced",       "accepted",        "blew himself up", "blew herself up",
    "entered the game", "couldn't escape", "bows to",         "was mortally wounded by",
    "roasted in",
};
constexpr std::string_view kSuicide[] = {
    "cratered",
    "blew h",
    "tripped on his own grenade",
    "tripped on her own grenade",
};

enum Result { None, Frag, Suicide, Unlisted };

// 1-based position of the first occurrence, 0 when absent; an empty needle is at 1.
std::size_t PositionIn(const std::string& line, std::string_view needle) {
    const std::size_t at = line.find(needle);
    return at == std::string::npos ? 0 : at + 1;
}

// A log without any CR is read as if every LF were CR LF.
std::string CrLfForm(std::string_view text) {
    if (text.find('\r') != std::string_view::npos) return std::string(text);
    std::string form;
    for (const char c : text) {
        if (c == '\n') form += '\r';
        form += c;
    }
    return form;
}

// Reads the line at the 1-based position p: up to and including its CR, less one leading LF.
// An empty line (a CR at p) leaves p alone.
std::string ReadOneLine(const std::string& t, std::size_t& p) {
    std::string line;
    if (t[p - 1] == '\r') return line;
    while (p <= t.size()) {
        const char c = t[p - 1];
        line += c;
        ++p;
        if (c == '\r') break;
    }
    if (line[0] == '\n') line.erase(0, 1);
    return line;
}

std::vector<std::string> Lines(const std::string& t) {
    std::vector<std::string> lines;
    std::size_t p = 1;
    while (p < t.size()) {
        lines.push_back(ReadOneLine(t, p));
        if (lines.back().empty()) break;
    }
    return lines;
}

class Run {
  public:
    explicit Run(RunOutcome& out) : r_(out.record), messages_(out.messages) {}

    void Analyze(std::string_view text) {
        const std::vector<std::string> lines = Lines(CrLfForm(text));
        r_.MaxPlayers = 16;
        r_.PlayerCount = 0;
        for (const std::string& line : lines) {
            if (!Discover(line)) return;
        }
        if (r_.PlayerCount == 0) {
            Show("No players found!", "Info:", MessageIcon::Information);
            return;
        }
        for (int p = 1; p <= r_.PlayerCount; ++p) {
            r_.Frags[Slot(p)] = 0;
            r_.Suicides[Slot(p)] = 0;
            r_.FragVictims[Slot(p)].assign(1, 0);
        }
        for (const std::string& line : lines) {
            if (!Tally(line)) return;
        }
    }

  private:
    static std::size_t Slot(int p) { return static_cast<std::size_t>(p); }

    void Show(std::string text, std::string title, MessageIcon icon) {
        messages_.push_back({std::move(text), std::move(title), icon});
    }

    bool Known(const std::string& name) const {
        for (int p = 1; p <= r_.PlayerCount; ++p) {
            if (r_.PlayerNames[Slot(p)] == name) return true;
        }
        return false;
    }

    bool Discover(const std::string& line) {
        if (line.empty()) {
            r_.PlayerCount = 0;
            Show("It's NOT Kingpin log file or file is corrupted!",
                 "Info:", MessageIcon::Information);
            return false;
        }
        for (const std::string_view phrase : kPresence) {
            const std::size_t pos = PositionIn(line, phrase);
            if (pos == 0) continue;
            if (pos == 1) return true;  // no room for a name
            const std::string name = line.substr(0, pos - 2);
            if (Known(name)) return true;
            ++r_.PlayerCount;
            if (r_.PlayerCount > r_.MaxPlayers) {
                Show("Too many players in log. Max. is 16!", "Info:", MessageIcon::Information);
                return false;
            }
            r_.PlayerNames[Slot(r_.PlayerCount)] = name;
            return true;
        }
        return true;
    }

    Result Classify(const std::string& line) {
        r_.LineVictim = 0;
        r_.LineKiller = 0;
        std::size_t posA = 0;
        std::size_t posB = 0;
        for (int i = 1; i <= r_.PlayerCount; ++i) {
            posA = PositionIn(line, r_.PlayerNames[Slot(i)]);
            if (posA > 0) {
                r_.LineVictim = static_cast<PlayerNumber>(i);
                break;
            }
        }
        if (r_.LineVictim != 0) {
            for (int j = 1; j <= r_.PlayerCount; ++j) {
                if (j == r_.LineVictim) continue;
                posB = PositionIn(line, r_.PlayerNames[Slot(j)]);
                if (posB > 0) {
                    r_.LineKiller = static_cast<PlayerNumber>(j);
                    break;
                }
            }
        }
        bool suicide = false;
        for (const std::string_view phrase : kSuicide) {
            if (PositionIn(line, phrase) > 0) {
                suicide = true;
                break;
            }
        }
        if (suicide) return r_.LineVictim != 0 ? Suicide : Unlisted;
        if (posA > posB) std::swap(r_.LineVictim, r_.LineKiller);
        return r_.LineVictim != 0 && r_.LineKiller != 0 ? Frag : None;
    }

    bool Tally(const std::string& line) {
        switch (Classify(line)) {
            case Frag:
                ++r_.Frags[r_.LineKiller];
                r_.FragVictims[r_.LineKiller].push_back(r_.LineVictim);
                return true;
            case Suicide:
                ++r_.Suicides[r_.LineVictim];
                return true;
            case Unlisted:
                Show("Error - Playa not in d list\nPlz, send LOG file to " +
                         std::string(kMaintainerContact) + "\nThanx U, B wild !",
                     std::string(kAppTitle), MessageIcon::None);
                return false;
            case None:
                return true;
        }
        return true;
    }

    MatchRecord& r_;
    std::vector<RecordedMessage>& messages_;
};

std::string Printable(std::string_view text) {
    std::ostringstream out;
    out << '"';
    for (const char c : text) {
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

}  // namespace

RunOutcome ReferenceRun(std::string_view text) {
    RunOutcome outcome;
    Run(outcome).Analyze(text);
    return outcome;
}

RunOutcome ProductionRun(std::string_view text) {
    RunOutcome outcome;
    MessageRecorder recorder;
    AnalyzeText(text, outcome.record, recorder);
    outcome.messages = std::move(recorder.messages);
    return outcome;
}

RunOutcome ProductionRun(std::string_view text, const RunOptions& options) {
    RunOutcome outcome;
    MessageRecorder recorder;
    MemorySource source(text);
    ShowRunEnd(RunAnalysis(source, outcome.record, options), outcome.record, recorder);
    outcome.messages = std::move(recorder.messages);
    return outcome;
}

std::string DescribeDifference(const RunOutcome& expected, const RunOutcome& actual) {
    std::ostringstream out;
    const MatchRecord& e = expected.record;
    const MatchRecord& a = actual.record;
    if (e.PlayerCount != a.PlayerCount) {
        out << "PlayerCount " << a.PlayerCount << ", expected " << e.PlayerCount;
        return out.str();
    }
    const int named = e.PlayerCount < kPlayerLimit ? e.PlayerCount : kPlayerLimit;
    for (std::size_t p = 1; p <= static_cast<std::size_t>(named); ++p) {
        if (e.PlayerNames[p] != a.PlayerNames[p]) {
            out << "name of player " << p << " is " << Printable(a.PlayerNames[p]) << ", expected "
                << Printable(e.PlayerNames[p]);
            return out.str();
        }
    }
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
        for (std::size_t k = 1; k <= frags; ++k) {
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
