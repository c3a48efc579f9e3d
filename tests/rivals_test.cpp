// SPDX-License-Identifier: GPL-3.0-or-later
// Each player's rivals, per match and over all matches, and the records over all matches: small
// logs, ties between rivals and between record holders, and hidden players.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "match/match_analysis.h"
#include "support/param_name.h"

namespace ostrel::match {
namespace {

std::string RivalText(const std::optional<Rival>& rival) {
    return rival ? rival->name + " " + std::to_string(rival->frags) : "-";
}

// " Ann <nemesis >victim;" per row, ranked.
template <typename Row>
std::string DescribeRivals(const std::vector<Row>& rows) {
    std::string text;
    for (const Row& row : rows) {
        text += " " + row.name + " <" + RivalText(row.nemesis) + " >" + RivalText(row.victim) + ";";
    }
    return text + "\n";
}

std::string RecordWord(const Record& record) {
    switch (record.kind) {
        case RecordKind::LongestStreak:
            return "streak";
        case RecordKind::MostFrags:
            return "frags";
        case RecordKind::WeaponFrags:
            break;
    }
    return std::string(WeaponKey(record.weapon));
}

// A line per match and one for the totals with everyone's rivals, then a line per record.
std::string Describe(const MatchStats& stats) {
    std::string text;
    for (const Match& match : stats.matches)
        text += match.map + ":" + DescribeRivals(match.players);
    text += "totals:" + DescribeRivals(stats.totals);
    for (const Record& record : stats.records) {
        text += RecordWord(record) + " " + std::to_string(record.count) + " " + record.name + " " +
                record.map + " " + record.file + "\n";
    }
    return text;
}

struct RivalsCase {
    std::string name;
    std::vector<std::string> one_log;  // lines of one.log
    std::vector<std::string> two_log;  // lines of two.log, read after it
    std::vector<std::string> hide;
    std::string expected;
};

std::ostream& operator<<(std::ostream& out, const RivalsCase& c) {
    return out << c.name;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string log;
    for (const std::string& line : lines) log += line + "\r\n";
    return log;
}

class RivalsTest : public ::testing::TestWithParam<RivalsCase> {};

TEST_P(RivalsTest, RivalsAndRecords) {
    std::vector<Match> matches;
    AnalyzeMatchText(Joined(GetParam().one_log), "one.log", matches);
    AnalyzeMatchText(Joined(GetParam().two_log), "two.log", matches);
    EXPECT_EQ(Describe(Summarize(std::move(matches), GetParam().hide)), GetParam().expected);
}

// " Ann 3 2/1 x2;" per row: frags, deaths/suicides, matches.
std::string DescribeCounts(const std::vector<TotalsRow>& rows) {
    std::string text;
    for (const TotalsRow& row : rows) {
        text += " " + row.name + " " + std::to_string(row.frags) + " " +
                std::to_string(row.deaths) + "/" + std::to_string(row.suicides) + " x" +
                std::to_string(row.matches) + ";";
    }
    return text;
}

// The last match, still being played, counted on the side (Show, then the totals and records
// with it) gives what adding it gives, and leaves the summary as it was.
void ExpectOpenCountsAsAdded(std::vector<Match> matches, const std::vector<std::string>& hide) {
    ASSERT_FALSE(matches.empty());
    Match open = matches.back();
    matches.pop_back();
    MatchSummary summary(hide);
    for (Match& match : matches) summary.Add(match);
    const auto described = [&summary] {
        const std::vector<TotalsRow> totals = summary.Totals();
        return Describe({{}, totals, summary.Records()}) + DescribeCounts(totals) +
               std::to_string(summary.shown());
    };
    const std::string before = described();
    MatchSummary added = summary;
    Match taken = open;
    const bool shown = added.Add(taken);

    ASSERT_EQ(summary.Show(open), shown);
    if (shown) {
        const MatchStats with_open{{open}, summary.Totals(&open), summary.Records(&open)};
        const MatchStats with_added{{taken}, added.Totals(), added.Records()};
        EXPECT_EQ(Describe(with_open), Describe(with_added));
        EXPECT_EQ(DescribeCounts(with_open.totals), DescribeCounts(with_added.totals));
    }
    EXPECT_EQ(described(), before);
}

TEST_P(RivalsTest, AMatchStillPlayedCountsAsIfAdded) {
    std::vector<Match> matches;
    AnalyzeMatchText(Joined(GetParam().one_log), "one.log", matches);
    AnalyzeMatchText(Joined(GetParam().two_log), "two.log", matches);
    ExpectOpenCountsAsAdded(std::move(matches), GetParam().hide);
}

INSTANTIATE_TEST_SUITE_P(
    Logs, RivalsTest,
    ::testing::Values(
        RivalsCase{"MostFragsMakeTheRivals",
                   {"Loading map: kpdm1", "Bob was mashed by Ann", "Bob was mashed by Ann",
                    "Bob was mashed by Cid", "Ann was mashed by Bob"},
                   {},
                   {},
                   "kpdm1: Ann <Bob 1 >Bob 2; Cid <- >Bob 1; Bob <Ann 2 >Ann 1;\n"
                   "totals: Ann <Bob 1 >Bob 2; Cid <- >Bob 1; Bob <Ann 2 >Ann 1;\n"
                   "streak 2 Ann kpdm1 one.log\nfrags 2 Ann kpdm1 one.log\n"
                   "pipe 2 Ann kpdm1 one.log\n"},
        // Pat and Quy score 1 each, Pat with more frags; Wes died less than Vic. Quy fragged
        // Vic first: the order of the frags decides nothing.
        RivalsCase{"TieGoesToTheRivalRankedFirstByFragsAndDeaths",
                   {"Loading map: kpdm1", "Vic was mashed by Quy", "Vic was mashed by Pat",
                    "Wes was mashed by Pat", "Pat cratered."},
                   {},
                   {},
                   "kpdm1: Pat <- >Wes 1; Quy <- >Vic 1; Wes <Pat 1 >-; Vic <Pat 1 >-;\n"
                   "totals: Pat <- >Wes 1; Quy <- >Vic 1; Wes <Pat 1 >-; Vic <Pat 1 >-;\n"
                   "streak 2 Pat kpdm1 one.log\nfrags 2 Pat kpdm1 one.log\n"
                   "pipe 2 Pat kpdm1 one.log\n"},
        // Everything equal but the names: Amy before Zed, Bob before Cat; records too.
        RivalsCase{"TieBetweenEqualsGoesByName",
                   {"Loading map: kpdm1", "Cat was mashed by Zed", "Bob was mashed by Zed",
                    "Cat was mashed by Amy", "Bob was mashed by Amy"},
                   {},
                   {},
                   "kpdm1: Amy <- >Bob 1; Zed <- >Bob 1; Bob <Amy 1 >-; Cat <Amy 1 >-;\n"
                   "totals: Amy <- >Bob 1; Zed <- >Bob 1; Bob <Amy 1 >-; Cat <Amy 1 >-;\n"
                   "streak 2 Amy kpdm1 one.log\nfrags 2 Amy kpdm1 one.log\n"
                   "pipe 2 Amy kpdm1 one.log\n"},
        // Bot_1 fragged Ann most and held every record: hidden, the next one counts.
        RivalsCase{"HiddenPlayerIsNobodysRivalNorRecordHolder",
                   {"Loading map: kpdm1", "Ann was mashed by Bot_1", "Ann was mashed by Bot_1",
                    "Ann was mashed by Bob", "Bot_1 was mashed by Ann"},
                   {},
                   {"Bot_*"},
                   "kpdm1: Bob <- >Ann 1; Ann <Bob 1 >-;\n"
                   "totals: Bob <- >Ann 1; Ann <Bob 1 >-;\n"
                   "streak 1 Bob kpdm1 one.log\nfrags 1 Bob kpdm1 one.log\n"
                   "pipe 1 Bob kpdm1 one.log\n"},
        // Per match the rivals of that match; the totals' from the frags of both files.
        RivalsCase{"TotalsCountEveryMatchOfEveryFile",
                   {"Loading map: kpdm1", "Bob was mashed by Ann", "Bob was mashed by Ann",
                    "Cid was mashed by Bob"},
                   {"Loading map: kpdm2", "Ann was mashed by Cid", "Ann was mashed by Cid",
                    "Ann was mashed by Cid", "Bob was mashed by Cid"},
                   {},
                   "kpdm1: Ann <- >Bob 2; Bob <Ann 2 >Cid 1; Cid <Bob 1 >-;\n"
                   "kpdm2: Cid <- >Ann 3; Bob <Cid 1 >-; Ann <Cid 3 >-;\n"
                   "totals: Cid <Bob 1 >Ann 3; Ann <Cid 3 >Bob 2; Bob <Ann 2 >Cid 1;\n"
                   "streak 4 Cid kpdm2 two.log\nfrags 4 Cid kpdm2 two.log\n"
                   "pipe 4 Cid kpdm2 two.log\n"},
        // Ann's 2 in the first match stand against Cid's and Dan's 2 in the second; Cid
        // beats Bob's shotgun record. In the totals Ann and Dan fragged Bob twice each: Dan,
        // who died less, is his nemesis.
        RivalsCase{"RecordTiesGoToTheEarlierMatch",
                   {"Loading map: kpdm1", "Bob was mashed by Ann", "Bob was mashed by Ann",
                    "Ann accepted Bob's load"},
                   {"Loading map: kpdm2", "Ann accepted Cid's load", "Ann accepted Cid's load",
                    "Bob was mashed by Dan", "Bob was mashed by Dan"},
                   {},
                   "kpdm1: Ann <Bob 1 >Bob 2; Bob <Ann 2 >Ann 1;\n"
                   "kpdm2: Cid <- >Ann 2; Dan <- >Bob 2; Ann <Cid 2 >-; Bob <Dan 2 >-;\n"
                   "totals: Cid <- >Ann 2; Dan <- >Bob 2; Ann <Cid 2 >Bob 2; Bob <Dan 2 >Ann 1;\n"
                   "streak 2 Ann kpdm1 one.log\nfrags 2 Ann kpdm1 one.log\n"
                   "pipe 2 Ann kpdm1 one.log\nshotgun 2 Cid kpdm2 two.log\n"},
        RivalsCase{"SuicidesAloneMakeNoRivalsNorRecords",
                   {"Loading map: kpdm1", "Ann cratered."},
                   {},
                   {},
                   "kpdm1: Ann <- >-;\ntotals: Ann <- >-;\n"}),
    testing::ByCaseName{});

// More players than a match or a log usually has: each fragged by the next one, the last by
// the first, so that every rival is a neighbour, whether counted among the first players or
// past them.
TEST(RivalsManyPlayersTest, RivalsOfPlayersPastTheUsualCount) {
    constexpr int kPlayers = 70;
    const auto name = [](int p) { return "P" + std::to_string(100 + p); };
    std::vector<std::string> lines;
    for (int p = 0; p < kPlayers; ++p) {
        lines.push_back(name(p) + " bows to " + name((p + 1) % kPlayers) + "'s Tommygun");
    }
    std::vector<Match> matches;
    AnalyzeMatchText(Joined(lines), "one.log", matches);
    const MatchStats stats = Summarize(std::move(matches));
    ASSERT_EQ(stats.matches.size(), 1u);
    const auto check = [&](const auto& rows) {
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(kPlayers));
        for (int p = 0; p < kPlayers; ++p) {
            const auto& row = rows[static_cast<std::size_t>(p)];  // ranked by name
            EXPECT_EQ(RivalText(row.nemesis), name((p + 1) % kPlayers) + " 1") << row.name;
            EXPECT_EQ(RivalText(row.victim), name((p + kPlayers - 1) % kPlayers) + " 1")
                << row.name;
        }
    };
    check(stats.matches[0].players);
    check(stats.totals);
}

// Two matches of as many players, the second still being played: pairs counted past the first
// players in both matches add up, and new players past them too.
TEST(RivalsManyPlayersTest, AMatchStillPlayedAddsUpWithTheMatchesBefore) {
    const auto name = [](int p) { return "P" + std::to_string(100 + p); };
    std::vector<std::string> lines = {"Loading map: kpdm1"};
    for (int p = 0; p < 70; ++p) {
        lines.push_back(name(p) + " bows to " + name((p + 1) % 70) + "'s Tommygun");
    }
    lines.push_back("Loading map: kpdm2");
    for (int p = 0; p < 90; ++p) {
        lines.push_back(name(p) + " bows to " + name((p + 1) % 90) + "'s Tommygun");
        if (p % 3 == 0) lines.push_back(name(p) + " bows to " + name((p + 7) % 90) + "'s Tommygun");
    }
    std::vector<Match> matches;
    AnalyzeMatchText(Joined(lines), "one.log", matches);
    ASSERT_EQ(matches.size(), 2u);
    ExpectOpenCountsAsAdded(matches, {});
    ExpectOpenCountsAsAdded(matches, {"P10?"});
}

// Frags by the billions, which no log holds, still go by the same rule: most frags, then the
// rival ranked first.
TEST(RivalsManyFragsTest, TiesBeyondFourBillionFragsGoToTheRivalRankedFirst) {
    constexpr Count kBillions = Count{1} << 33;
    Match match;
    match.file = "one.log";
    match.map = "kpdm1";
    for (const char* name : {"Ann", "Bob", "Cid"}) match.players.emplace_back().name = name;
    match.players[0].frags = 2 * kBillions;
    match.players[1].frags = kBillions + 1;
    match.players[2].frags = 2;
    match.frags = {{1, 2, kBillions}, {0, 2, kBillions}, {0, 1, kBillions},
                   {1, 0, 1},         {2, 1, 1},         {2, 0, 1}};
    const std::string rivals =
        ": Ann <Bob 1 >Bob 8589934592; Bob <Ann 8589934592 >Cid 8589934592; "
        "Cid <Ann 8589934592 >Ann 1;\n";
    EXPECT_EQ(Describe(Summarize({match})),
              "kpdm1" + rivals + "totals" + rivals + "frags 17179869184 Ann kpdm1 one.log\n");
}

}  // namespace
}  // namespace ostrel::match
