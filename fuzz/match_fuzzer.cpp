// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target of the match statistics: scores arbitrary bytes and checks that the numbers add
// up. Every kill and every self death of the log, read line by line on their own, must be in
// the matches exactly once, and reading the log in small pieces must change nothing. Any broken
// promise aborts, so libFuzzer keeps the input and the replay test fails.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "match/line_rules.h"
#include "match/log_lines.h"
#include "match/match_analysis.h"
#include "match/match_scorer.h"

namespace ostrel::match {
namespace {

void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "broken invariant: %s\n", what);
    std::abort();
}

struct Tally {
    Count frags = 0;
    Count deaths = 0;
    Count suicides = 0;
    bool operator==(const Tally&) const = default;
};

// The lines of the whole text, each one on its own: cut at every CR and every LF, with the
// empty lines and those longer than any event passed over. An independent reading of what the
// scorer streams.
template <class OnLine>
void PlainLines(std::string_view text, OnLine&& on_line) {
    while (!text.empty()) {
        const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
        const std::string_view line = text.substr(0, end);
        // The copy keeps the slack that names and lines are read with.
        std::string copy(line);
        copy.append(kReadSlack, '\0');
        if (!line.empty() && line.size() <= kLongestLine)
            on_line(std::string_view(copy).substr(0, line.size()));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
}

// Each player's numbers from the lines alone, without matches.
std::map<std::string, Tally> ExpectedTallies(std::string_view text, Count& kills) {
    std::map<std::string, Tally> tallies;
    KnownNames known;
    std::string scratch;
    // A player as the scorer names it: the name as it shows.
    const auto player = [&scratch](std::string_view name) {
        return std::string(PlayerName(name, scratch));
    };
    PlainLines(text, [&](std::string_view line) {
        const LineEvent event = ReadMatchLine(line, known);
        switch (event.kind) {
            case LineKind::Entered:
                known.Add(event.text);
                break;
            case LineKind::Kill:
                ++kills;
                ++tallies[player(event.killer)].frags;
                ++tallies[player(event.text)].deaths;
                break;
            case LineKind::SelfDeath: {
                Tally& tally = tallies[player(event.text)];
                ++tally.deaths;
                tally.suicides += event.suicide ? 1 : 0;
                break;
            }
            default:
                break;
        }
    });
    return tallies;
}

bool SamePlayer(const PlayerStats& a, const PlayerStats& b) {
    return a.name == b.name && a.frags == b.frags && a.deaths == b.deaths &&
           a.suicides == b.suicides && a.best_streak == b.best_streak && a.weapons == b.weapons &&
           a.fragged == b.fragged;
}

bool SameMatches(const std::vector<Match>& a, const std::vector<Match>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t m = 0; m < a.size(); ++m) {
        if (a[m].file != b[m].file || a[m].map != b[m].map || a[m].started != b[m].started ||
            !std::equal(a[m].players.begin(), a[m].players.end(), b[m].players.begin(),
                        b[m].players.end(), SamePlayer)) {
            return false;
        }
    }
    return true;
}

void CheckMatch(const Match& match, Count& kills) {
    Require(!match.players.empty(), "a shown match has players");
    Require(std::is_sorted(match.players.begin(), match.players.end(), RanksBefore<PlayerStats>),
            "players are ranked");
    Count frags = 0;
    Count deaths = 0;
    for (const PlayerStats& player : match.players) {
        Require(player.frags > 0 || player.deaths > 0, "every player took part in an event");
        Require(player.suicides <= player.deaths, "a suicide is a death");
        Require(player.best_streak <= player.frags, "a streak is made of frags");
        Require(player.best_streak > 0 || player.frags == 0, "a frag is a streak of one");
        Count by_weapon = 0;
        for (const Count n : player.weapons) by_weapon += n;
        Require(by_weapon == player.frags, "the weapons' frags add up to the frags");
        Count by_victim = 0;
        for (const auto& [victim, n] : player.fragged) {
            Require(n > 0, "only victims fragged are listed");
            Require(std::any_of(match.players.begin(), match.players.end(),
                                [&name = victim](const PlayerStats& p) { return p.name == name; }),
                    "every victim is a player of the match");
            by_victim += n;
        }
        Require(by_victim == player.frags, "the victims' frags add up to the frags");
        frags += player.frags;
        deaths += player.deaths;
    }
    Require(deaths >= frags, "every frag is a death");
    kills += frags;
}

void CheckText(std::string_view text) {
    std::vector<Match> matches;
    AnalyzeMatchText(text, "fuzz.log", matches);

    Count kills = 0;
    const std::map<std::string, Tally> expected = ExpectedTallies(text, kills);
    Count kills_in_matches = 0;
    std::map<std::string, Tally> scored;
    for (const Match& match : matches) {
        Require(match.file == "fuzz.log", "a match names its file");
        CheckMatch(match, kills_in_matches);
        for (const PlayerStats& player : match.players) {
            Tally& tally = scored[player.name];
            tally.frags += player.frags;
            tally.deaths += player.deaths;
            tally.suicides += player.suicides;
        }
    }
    Require(kills_in_matches == kills, "the frags add up to the kill lines");
    Require(scored == expected,
            "frags, deaths (kills suffered and self deaths) and suicides "
            "of every player are those of the lines");

    // The totals carry the same numbers; a match counts once for each of its players.
    const MatchStats stats = Summarize(matches);
    Require(stats.totals.size() == scored.size(), "one totals row per player");
    Require(std::is_sorted(stats.totals.begin(), stats.totals.end(), RanksBefore<TotalsRow>),
            "totals are ranked");
    for (const TotalsRow& row : stats.totals) {
        const Tally& tally = scored[row.name];
        Require(row.frags == tally.frags && row.deaths == tally.deaths &&
                    row.suicides == tally.suicides && row.matches >= 1,
                "a totals row sums the player's matches");
    }

    // Read in pieces far smaller than the lines: every cut between regions must be harmless.
    std::vector<Match> in_pieces;
    struct AppendTo final : MatchSink {
        std::vector<Match>* matches;
        void Add(Match&& match) override { matches->push_back(std::move(match)); }
    } sink;
    sink.matches = &in_pieces;
    MatchScorer scorer("fuzz.log", sink);
    MemorySource source(text);
    Require(ForEachLine(
                source, [&scorer](std::string_view line) { scorer.Line(line); }, 16),
            "a text in memory is read to its end");
    scorer.Finish();
    Require(SameMatches(matches, in_pieces), "reading in small pieces changes nothing");
}

}  // namespace
}  // namespace ostrel::match

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ostrel::match::CheckText({reinterpret_cast<const char*>(data), size});
    return 0;
}
