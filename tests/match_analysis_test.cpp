// SPDX-License-Identifier: GPL-3.0-or-later
// The match statistics over whole logs: matches and their dates, the numbers of each player,
// ranking, several files, hidden players, and how lines are read.
#include "match/match_analysis.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/logs.h"
#include "support/message_recorder.h"
#include "support/param_name.h"
#include "support/random.h"

namespace ostrel::match {
namespace {

using ostrel::testing::CrLfLog;

// One line per match: "map @started: name frags/deaths/suicides best_streak, ...", ranked.
std::string Describe(const std::vector<Match>& matches) {
    // A match without a map start has an empty map, so its line begins with a space, and a match
    // without a date shows "-". Each player ends in a comma, the last one too. The score is not
    // printed; it shows only in the order of the players.
    std::string text;
    for (const Match& match : matches) {
        text += match.map + " @" + match.started.value_or("-") + ":";
        for (const PlayerStats& player : match.players) {
            text += " " + player.name + " " + std::to_string(player.frags) + "/" +
                    std::to_string(player.deaths) + "/" + std::to_string(player.suicides) + " " +
                    std::to_string(player.best_streak) + ",";
        }
        text += "\n";
    }
    return text;
}

// Runs with the default options, so the tests that set threads, batches or chunk sizes call
// AnalyzeMatchText themselves.
std::string Analyze(const std::string& log) {
    std::vector<Match> matches;
    AnalyzeMatchText(log, "a.log", matches);
    return Describe(matches);
}

// The lines carry no line ends; the test adds CR LF to each, the last one included.
struct LogCase {
    std::string name;
    std::vector<std::string> lines;
    std::string expected;
};

std::ostream& operator<<(std::ostream& out, const LogCase& c) {
    return out << c.name;
}

class MatchLogTest : public ::testing::TestWithParam<LogCase> {};

TEST_P(MatchLogTest, ScoresTheLog) {
    std::string log;
    for (const std::string& line : GetParam().lines) log += line + "\r\n";
    EXPECT_EQ(Analyze(log), GetParam().expected);
}

// Both dates have the form in which the log prints them, and they come back unchanged as a match's
// start.
const std::string kDate1 = "Wed Feb 24 21:15:25 2021";
const std::string kDate2 = "Wed Feb 24 21:36:26 2021";

// Expected numbers read frags/deaths/suicides and then the best streak. In
// ScoreIsFragsLessSuicides Ann has 2 frags and one suicide, a score of 1. Bob's "bot stuck,
// suicides." adds a death but no suicide, so he stays at score 0 and ranks below Cid only for his
// second death. "A was mashed by A" is a kill row: it gives A a frag, a death and a streak of 1,
// and no suicide.
std::vector<LogCase> LogCases() {
    // A "Loading map" line starts a match each time. A "Map" line continues the match only if the
    // start just before it was a "Loading map" of the same map. A date goes to the undated match
    // it stands in, but one after the last event waits: a following map start takes it, and the
    // end of the log gives it back. A match that has its date keeps the first. A match without
    // events disappears together with its date, so DateOfAnEmptyMatchIsNotPassedOn leaves kpdm2
    // undated.
    return {
        {"NoEvents", {"Loading map: kpdm1", "Ann entered the game", ":Ann: Bob cratered."}, ""},
        {"EventsBeforeTheFirstStart", {"Ann cratered."}, " @-: Ann 0/1/1 0,\n"},
        {"ScoreIsFragsLessSuicides",
         {"Bob bows to Ann's Tommygun", "Cid bows to Ann's Tommygun", "Ann cratered.",
          "Bob bot stuck, suicides."},
         " @-: Ann 2/1/1 2, Cid 0/1/0 0, Bob 0/2/0 0,\n"},
        {"LoadingMapStartsAMatch",
         {"Ann cratered.", "Loading map: kpdm1", "Bob cratered.", "Loading map: kpdm1",
          "Cid cratered."},
         " @-: Ann 0/1/1 0,\nkpdm1 @-: Bob 0/1/1 0,\nkpdm1 @-: Cid 0/1/1 0,\n"},
        {"ClientMapAfterLoadingTheSameMapContinues",
         {"Loading map: kpdm2", "Ann cratered.", "Map: kpdm2", "Bob cratered."},
         "kpdm2 @-: Ann 0/1/1 0, Bob 0/1/1 0,\n"},
        {"ClientMapOfAnotherMapStarts",
         {"Loading map: kpdm2", "Ann cratered.", "Map: kpdm3", "Bob cratered."},
         "kpdm2 @-: Ann 0/1/1 0,\nkpdm3 @-: Bob 0/1/1 0,\n"},
        {"ClientMapAfterClientMapStarts",
         {"Map: kpdm2", "Ann cratered.", "Map: kpdm2", "Bob cratered."},
         "kpdm2 @-: Ann 0/1/1 0,\nkpdm2 @-: Bob 0/1/1 0,\n"},
        {"ClientMapAfterAnEarlierLoadingStarts",
         {"Loading map: kpdm2", "Ann cratered.", "Loading map: kpdm3", "Map: kpdm2",
          "Bob cratered."},
         "kpdm2 @-: Ann 0/1/1 0,\nkpdm2 @-: Bob 0/1/1 0,\n"},
        {"EmptyMatchesAreLeftOut",
         {"Loading map: kpdm1", "Loading map: kpdm2", "Ann cratered.", "Loading map: kpdm3"},
         "kpdm2 @-: Ann 0/1/1 0,\n"},
        {"StartedJustBefore",
         {kDate1, "Loading map: kpdm2", "Ann cratered."},
         "kpdm2 @" + kDate1 + ": Ann 0/1/1 0,\n"},
        {"StartedInOwnLines",
         {"Loading map: kpdm2", kDate1, "Ann cratered."},
         "kpdm2 @" + kDate1 + ": Ann 0/1/1 0,\n"},
        {"StartedFirstDateCounts",
         {kDate1, kDate2, "Loading map: kpdm2", "Ann cratered."},
         "kpdm2 @" + kDate1 + ": Ann 0/1/1 0,\n"},
        {"DateAfterTheLastEventDatesTheNextMatch",
         {kDate1, "Loading map: kpdm2", "Ann cratered.", kDate2, "Loading map: kpdm5",
          "Bob cratered."},
         "kpdm2 @" + kDate1 + ": Ann 0/1/1 0,\nkpdm5 @" + kDate2 + ": Bob 0/1/1 0,\n"},
        {"DateAfterTheLastEventOfAnUndatedMatchGoesToTheNext",
         {"Loading map: kpdm2", "Ann cratered.", kDate2, "Loading map: kpdm5", "Bob cratered."},
         "kpdm2 @-: Ann 0/1/1 0,\nkpdm5 @" + kDate2 + ": Bob 0/1/1 0,\n"},
        {"DateAtTheEndDatesAnUndatedMatch",
         {"Loading map: kpdm2", "Ann cratered.", kDate2},
         "kpdm2 @" + kDate2 + ": Ann 0/1/1 0,\n"},
        {"DateBetweenEventsDatesAnUndatedMatch",
         {"Loading map: kpdm2", "Ann cratered.", kDate2, "Bob cratered."},
         "kpdm2 @" + kDate2 + ": Ann 0/1/1 0, Bob 0/1/1 0,\n"},
        {"DateOfAnEmptyMatchIsNotPassedOn",
         {kDate1, "Loading map: kpdm1", "Loading map: kpdm2", "Ann cratered."},
         "kpdm2 @-: Ann 0/1/1 0,\n"},
        {"NoDate", {"Loading map: kpdm2", "Ann cratered."}, "kpdm2 @-: Ann 0/1/1 0,\n"},
        {"BestStreakEndsAtADeath",
         {"B bows to A's Tommygun", "B bows to A's Tommygun", "B bows to A's Tommygun",
          "A bows to B's Tommygun", "B bows to A's Tommygun", "B bows to A's Tommygun"},
         " @-: A 5/1/0 3, B 1/5/0 1,\n"},
        {"SelfDeathEndsAStreak",
         {"B bows to A's Tommygun", "A cratered.", "B bows to A's Tommygun",
          "B bows to A's Tommygun"},
         " @-: A 3/1/1 2, B 0/3/0 0,\n"},
        {"StreaksStayInTheirMatch",
         {"B bows to A's Tommygun", "B bows to A's Tommygun", "Loading map: kpdm1",
          "B bows to A's Tommygun"},
         " @-: A 2/0/0 2, B 0/2/0 0,\nkpdm1 @-: A 1/0/0 1, B 0/1/0 0,\n"},
        {"KillingOneselfByAKillRow", {"A was mashed by A"}, " @-: A 1/1/0 1,\n"},
        {"NameInsideAnotherKeepsItsFrags",
         {"Bob entered the game", "Bobby entered the game", "Bob bows to Bobby's Tommygun",
          "Bobby bows to Bob's Tommygun", "Bobby bows to Bob's Tommygun"},
         " @-: Bob 2/1/0 2, Bobby 1/2/0 1,\n"},
        {"NameHoldingAKillMessage",
         {"Tom bows to Jim entered the game", "Tom bows to Jim bows to Ann's Tommygun",
          "Ann bows to Tom bows to Jim's Tommygun"},
         " @-: Ann 1/1/0 1, Tom bows to Jim 1/1/0 1,\n"},
        {"KnownNamesLastTheWholeFile",
         {"Tom bows to Jim entered the game", "Loading map: kpdm1",
          "Tom bows to Jim bows to Ann's Tommygun"},
         "kpdm1 @-: Ann 1/0/0 1, Tom bows to Jim 0/1/0 0,\n"},
        {"ChatIsNoEvent", {":Ann: Bob bows to Ann's Tommygun", "[ :(Bob): Ann cratered."}, ""},
        {"EchoedServerLines",
         {"[ Wed Feb 24 21:15:25 2021", "[ Loading map: kpdm2", "[ Bob bows to Ann's Tommygun",
          "[ :Ann: gg"},
         "kpdm2 @" + kDate1 + ": Ann 1/0/0 1, Bob 0/1/0 0,\n"},
        // Score down, then frags down, then deaths up, then the name's bytes.
        {"RankByScore",
         {"X bows to A's Tommygun", "X bows to B's Tommygun", "X bows to B's Tommygun"},
         " @-: B 2/0/0 2, A 1/0/0 1, X 0/3/0 0,\n"},
        {"RankTiedScoreByFrags",
         {"X bows to A's Tommygun", "A cratered.", "X bows to A's Tommygun",
          "X bows to B's Tommygun"},
         " @-: A 2/1/1 1, B 1/0/0 1, X 0/3/0 0,\n"},
        {"RankTiedFragsByDeaths",
         {"X bows to A's Tommygun", "X bows to B's Tommygun", "A bows to X's Tommygun"},
         " @-: B 1/0/0 1, A 1/1/0 1, X 1/2/0 1,\n"},
        {"RankTiedByNameBytes",
         {"X bows to b's Tommygun",
          "X bows to \xC8"
          "ech's Tommygun",
          "X bows to Z's Tommygun"},
         " @-: Z 1/0/0 1, b 1/0/0 1, \xC8"
         "ech 1/0/0 1, X 0/3/0 0,\n"},
    };
}
// Each case becomes a test of its own, named after the case, so a broken rule can be run alone.
INSTANTIATE_TEST_SUITE_P(Rules, MatchLogTest, ::testing::ValuesIn(LogCases()),
                         testing::ByCaseName{});

// Ann dies by her own doing three times in each text, so a line end that is missed, or a line that
// is lost, changes 0/3/3. Unlike in LogLines, an empty line does not stop the reading here: two
// CRs in a row only have nothing between them.
TEST(MatchLinesTest, EveryCrAndEveryLfEndsALine) {
    const std::string expected = "kpdm1 @-: Ann 0/3/3 0,\n";
    // CR LF, with or without a last end; LF only; blank lines in between.
    EXPECT_EQ(Analyze("Loading map: kpdm1\r\nAnn cratered.\r\nAnn melted.\r\nAnn died."), expected);
    EXPECT_EQ(Analyze("Loading map: kpdm1\nAnn cratered.\nAnn melted.\nAnn died.\n"), expected);
    // This text has CR LF pairs, a blank CR LF line and two lone CRs in a row, all in front of
    // lines that still count.
    EXPECT_EQ(
        Analyze("Loading map: kpdm1\r\n\r\nAnn cratered.\r\rAnn melted.\r\n\r\nAnn died.\r\n"),
        expected);
    EXPECT_EQ(Analyze("\nLoading map: kpdm1\n\nAnn cratered.\nAnn melted.\nAnn died."), expected);
    // Mixed in one file.
    EXPECT_EQ(Analyze("Loading map: kpdm1\r\nAnn cratered.\nAnn melted.\rAnn died.\n\r"), expected);
}

// Logs as they are kept: concatenated, appended to with other line ends, progress lines with
// lone CRs, hostile names, lines longer than any event.
struct MessyCase {
    // The log is given as raw bytes, unlike in LogCase, because here the line ends are what
    // differs from case to case.
    std::string name;
    std::string log;
    std::string expected;
};

std::ostream& operator<<(std::ostream& out, const MessyCase& c) {
    return out << c.name;
}

class MessyLogTest : public ::testing::TestWithParam<MessyCase> {};

TEST_P(MessyLogTest, ScoresTheLog) {
    EXPECT_EQ(Analyze(GetParam().log), GetParam().expected);
}

// Has no line end after its second kill, so each case can put its own there.
const std::string kTwoKills = "Bob was mashed by Alice\nAlice was mashed by Bob";
// Alice and Bob tie in score, frags and deaths, so the bytes of their names decide the order.
const std::string kBothKilled = "kpdm1 @-: Alice 1/1/0 1, Bob 1/1/0 1,\n";

// In EnteredKillerChoosesTheSplit the first "bows to" would make the killer "Tom bows to Bob". Bob
// is known to have entered, so the second one splits the line and the victim is "Ann bows to Tom".
// In NamesShownAlikeAreOnePlayer the bytes 01, 02 and 81 after the A all become 7F, so two kills
// and one suicide add up to 0/3/1 for a single player. A line that opens with a colon is not chat
// for that alone: ":) was mashed by Bob" is a kill, while ":Bob: gg" is chat.
std::vector<MessyCase> MessyCases() {
    // With any text before or after it, this name makes a line too long. "Bob was mashed by " has
    // 18 bytes, so LongestLineIsRead takes 18 off the name and its line is exactly kLongestLine
    // long.
    const std::string long_name(kLongestLine, 'x');
    return {
        {"LfLogEndingInCrLf", "Loading map: kpdm1\n" + kTwoKills + "\r\n", kBothKilled},
        {"CrLfLogWithOneLfLine",
         "Loading map: kpdm1\r\nBob was mashed by Alice\nAlice was mashed by Bob\r\n", kBothKilled},
        {"LfLogWithACrLfPart", "Loading map: kpdm1\n" + kTwoKills + "\r\nBob cratered.\n",
         "kpdm1 @-: Alice 1/1/0 1, Bob 1/2/1 1,\n"},
        {"ProgressLineWithLoneCrsInAnLfLog",
         "Loading map: kpdm1\nBob cratered.\nMap: kpdm2\rLoading...\rMap: kpdm2\n"
         "Bob was mashed by Alice\n",
         "kpdm1 @-: Bob 0/1/1 0,\nkpdm2 @-: Alice 1/0/0 1, Bob 0/1/0 0,\n"},
        {"SmileyNamesDie",
         "Loading map: kpdm1\n:) entered the game\n:) was mashed by Bob\n:-) cratered.\n"
         ":Bob: gg\n",
         "kpdm1 @-: Bob 1/0/0 1, :) 0/1/0 0, :-) 0/1/1 0,\n"},
        {"MapWordThenAKill",
         "Loading map: kpdm1\nevil entered the game\nMap: evil was mashed by B\n",
         "kpdm1 @-: B 1/0/0 1, Map: evil 0/1/0 0,\n"},
        {"EnteredKillerChoosesTheSplit",
         "Bob entered the game\nAnn bows to Tom bows to Bob's Tommygun\n",
         " @-: Bob 1/0/0 1, Ann bows to Tom 0/1/0 0,\n"},
        {"NamesShownAlikeAreOnePlayer",
         "A\x01 bows to B's Tommygun\nA\x02 bows to B's Tommygun\nA\x81 cratered.\n",
         " @-: B 2/0/0 2, A\x7F 0/3/1 0,\n"},
        {"LineLongerThanAnEventIsPassedOver",
         "Bob was mashed by " + long_name + "\nBob was mashed by Alice\n",
         " @-: Alice 1/0/0 1, Bob 0/1/0 0,\n"},
        {"LongestLineIsRead", "Bob was mashed by " + long_name.substr(18) + "\n",
         " @-: " + long_name.substr(18) + " 1/0/0 1, Bob 0/1/0 0,\n"},
        {"LongLastLineIsPassedOver", "Bob cratered.\r\n" + long_name + " cratered.",
         " @-: Bob 0/1/1 0,\n"},
    };
}
INSTANTIATE_TEST_SUITE_P(Logs, MessyLogTest, ::testing::ValuesIn(MessyCases()),
                         testing::ByCaseName{});

TEST(MatchLinesTest, PiecesOfAnySizeCutTheSameLines) {
    // Mixed ends, empty lines, and lines just within and beyond the longest line, some of them
    // longer than the pieces the text is read in.
    const std::string text = "a\r\nb\n\rc\r\r" + std::string(kLongestLine, 'd') + "\n" +
                             std::string(kLongestLine + 1, 'e') + "\r\nf\r" +
                             std::string(3 * kLongestLine, 'g') + "\nh\n\ni";
    // Empty lines are not handed out, and neither are the lines of e and g, which are longer than
    // kLongestLine. The lines right after those two must come through whole, so nothing of a
    // dropped line may stick to the next.
    const std::vector<std::string> expected = {"a", "b", "c", std::string(kLongestLine, 'd'),
                                               "f", "h", "i"};
    // With chunks of 1 every CR LF pair is split between two reads, and with 2 or 7 some are; the
    // LF must not then count as a line of its own.
    for (const std::size_t chunk : {1U, 2U, 7U, 64U, 4097U, 100000U}) {
        MemorySource source(text);
        std::vector<std::string> lines;
        // The callback copies each line into a string, so the comparison below does not depend on
        // how long the views stay valid.
        ASSERT_TRUE(ForEachLine(
            source, [&](std::string_view line) { lines.emplace_back(line); }, chunk));
        EXPECT_EQ(lines, expected) << "chunk " << chunk;
    }
}

TEST(MatchLinesTest, RandomLogsReadAlikeWithAnyLineEnds) {
    // Names shaped to hijack a rule: chat's colon, a map start's words, obituaries inside
    // names, bytes that show alike. Each log's lines joined by CR LF, by LF, by lone CRs and by
    // a mix of the three (the same lines, also read in small pieces on two threads) give the
    // same matches.
    const std::vector<std::string> names = {":)",
                                            ":-)",
                                            ":(x)",
                                            "Map: evil",
                                            "Loading map: x",
                                            "Ann",
                                            "Ann was mashed by Bob",
                                            "Bob",
                                            "A\x01",
                                            "A\x02",
                                            "A\x81",
                                            "x cratered.",
                                            "Tom bows to Jim",
                                            "Jim"};
    // These three are also what the mixed log draws from, line by line.
    const std::vector<std::string> ends = {"\r\n", "\n", "\r"};
    // The fixed seed makes the number of a failing round enough to find its log again.
    testing::Random random(0x17);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::string> lines;
        for (int i = 0; i < 30; ++i) {
            // Both names may come out the same, which gives kills of oneself as well.
            const std::string& a = random.Pick(names);
            const std::string& b = random.Pick(names);
            // The default takes what the four cases leave, so kills are more frequent than any
            // other kind of line.
            switch (random.Below(6)) {
                case 0:
                    lines.push_back(a + " entered the game");
                    break;
                case 1:
                    // Only three numbers are used, so the same map often comes twice in a row,
                    // where a client's map line may start a match or continue one. The loading
                    // line takes a player's name as its map, so an obituary can stand inside it.
                    lines.push_back(random.Chance(50) ? "Map: kpdm" + std::to_string(i % 3)
                                                      : "Loading map: " + a);
                    break;
                case 2:
                    // Chat that ends like a suicide must not count as one, even where the
                    // speaker's name itself begins with a colon.
                    lines.push_back(":" + a + ": " + b + " cratered.");
                    break;
                case 3:
                    lines.push_back(a + " died.");
                    break;
                default:
                    // The message and the weapon ending are drawn separately, so some lines pair
                    // them as the game would not. Whether such a line counts does not matter here,
                    // only that it is read alike with every line end.
                    lines.push_back(a + (random.Chance(50) ? " was mashed by " : " bows to ") + b +
                                    (random.Chance(50) ? "'s Tommygun" : ""));
            }
        }
        // The end is asked for anew at each line, which lets one log change its line ends as it
        // goes. No line is empty, so no two ends stand side by side.
        const auto joined = [&](const std::function<std::string()>& end) {
            std::string log;
            for (const std::string& line : lines) log += line + end();
            return log;
        };
        // The CR LF form is the reference that the other forms are held against. This test knows
        // no right numbers, only that they agree; the cases with fixed results are in the tests
        // above.
        const std::string expected = Analyze(joined([] { return std::string("\r\n"); }));
        for (const std::string& end : ends) {
            EXPECT_EQ(Analyze(joined([&] { return end; })), expected) << "round " << round;
        }
        // Kept in a string because each pick moves the random generator on: joining a second time
        // would give another mix, and the two readings below would not be of the same log.
        const std::string mixed = joined([&] { return random.Pick(ends); });
        EXPECT_EQ(Analyze(mixed), expected) << "round " << round;
        std::vector<Match> matches;
        // From size 0 on, every log is read on two threads. Batches of 3 events and chunks of 16
        // bytes put the seams inside matches and inside lines.
        AnalyzeMatchText(mixed, "a.log", matches,
                         {.parallel_from = 0, .batch_events = 3, .chunk = 16});
        EXPECT_EQ(Describe(matches), expected) << "round " << round;
    }
}

// The first obituary comes before its victim has entered, so it splits at the first "bows to" and
// the killer is "Jim bows to Ann". After the entry the same words name the victim "Tom bows to
// Jim". Were the order of events lost between the threads, the two would read alike.
TEST(MatchLinesTest, ReadOnASecondThreadAsOnOne) {
    // Every rule whose result depends on earlier lines, with batches handed over between any
    // two of them: names that become known, map starts of both kinds, dates.
    const std::string log = CrLfLog({
        "Tom bows to Jim bows to Ann's Tommygun",
        "Wed Feb 24 21:15:25 2021",
        "Loading map: kpdm1",
        "Tom bows to Jim entered the game",
        "Tom bows to Jim bows to Ann's Tommygun",
        "Ann cratered.",
        "Map: kpdm1",
        "Bob was mashed by Ann",
        "Wed Feb 24 21:36:26 2021",
        "Map: kpdm2",
        "Bob bot stuck, suicides.",
        "Ann was maimed by Bob's H.M.G.",
        "Loading map: kpdm3",
        "Loading map: kpdm4",
        "Tom bows to Jim bows to Ann's Tommygun",
    });
    std::vector<Match> expected;
    // No log reaches this size, so this reading stays on one thread.
    AnalyzeMatchText(log, "a.log", expected, {.parallel_from = UINT64_MAX});
    // Comparing with written numbers first keeps the loop below from passing when both ways of
    // reading are wrong alike. "Map: kpdm1" continues the match loaded before it, the second date
    // goes to kpdm2, and kpdm3 has no events and is left out.
    ASSERT_EQ(Describe(expected),
              " @-: Jim bows to Ann 1/0/0 1, Tom 0/1/0 0,\n"
              "kpdm1 @Wed Feb 24 21:15:25 2021: Ann 2/1/1 1, Bob 0/1/0 0, "
              "Tom bows to Jim 0/1/0 0,\n"
              "kpdm2 @Wed Feb 24 21:36:26 2021: Bob 1/1/0 1, Ann 0/1/0 0,\n"
              "kpdm4 @-: Ann 1/0/0 1, Tom bows to Jim 0/1/0 0,\n");
    // Batches of 1 put a seam after every event, and 8192 is more than the log has lines, so
    // everything goes over in one.
    for (const std::size_t batch : {1u, 2u, 3u, 5u, 8192u}) {
        std::vector<Match> matches;
        AnalyzeMatchText(log, "a.log", matches,
                         {.parallel_from = 0, .batch_events = batch, .chunk = 16});
        EXPECT_EQ(Describe(matches), Describe(expected)) << "batches of " << batch;
        // The next line indexes the second match, so the counts must agree before it.
        ASSERT_EQ(matches.size(), expected.size());
        // Describe leaves out who fragged whom, so it is compared here, for Ann on kpdm1, who has
        // two victims.
        EXPECT_EQ(matches[1].players[0].fragged, expected[1].players[0].fragged);
    }
}

TEST(MatchLinesTest, LinesThatHardlyRepeatAreReadAsTheOthers) {
    // Repeated lines are read once; where lines hardly repeat, that stops being tried, and
    // every line is read again.
    std::string log = "Loading map: kpdm1\r\n";
    // Names run from P0 to P69999 and then start again, so P0 to P29999 come twice and the rest
    // once. When a name returns, 70000 other kills lie in between.
    for (int i = 0; i < 100000; ++i) {
        log += "P" + std::to_string(i % 70000) + " bows to Ann's Tommygun\r\n";
        // True for i = 0, 1000 and so on up to 99000, which is 100 times. These two lines do
        // repeat, and they must count each time, however they are read.
        if (i % 1000 == 0) log += "Ann cratered.\r\nBob was mashed by Ann\r\n";
    }
    std::vector<Match> matches;
    AnalyzeMatchText(log, "a.log", matches);
    ASSERT_EQ(matches.size(), 1u);
    // Ann's score is 100100 frags less 100 suicides, far above everyone else's, so she is the
    // first player.
    const PlayerStats& ann = matches[0].players[0];
    ASSERT_EQ(ann.name, "Ann");
    EXPECT_EQ(ann.frags, 100000 + 100);
    EXPECT_EQ(ann.suicides, 100);
    // "was mashed by" names no weapon and counts for the pipe, so these are Bob's 100 deaths
    // alone.
    EXPECT_EQ(ann.weapons[static_cast<std::size_t>(Weapon::Pipe)], 100);
    // With at, a missing victim throws and fails the test, where operator[] would need a map that
    // is not const. P69999 falls only at i = 69999, and P0 falls at 0 and again at 70000.
    EXPECT_EQ(ann.fragged.at("P69999"), 1);
    EXPECT_EQ(ann.fragged.at("P0"), 2);
}

TEST(MatchLinesTest, KillsAndWeaponsAndVictims) {
    std::vector<Match> matches;
    // The label is only passed through to the match: no file of that name is opened, as the text
    // is given directly.
    AnalyzeMatchText(CrLfLog({"Bob bows to Ann's Tommygun", "Bob was maimed by Ann's H.M.G.",
                              "Cid bows to Ann's Tommygun", "Ann was mashed by Bob"}),
                     "given/label.log", matches);
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].file, "given/label.log");
    const PlayerStats& ann = matches[0].players[0];
    ASSERT_EQ(ann.name, "Ann");
    // The weapons are counted in an array indexed by the enum's value, and a scoped enum needs the
    // cast.
    EXPECT_EQ(ann.weapons[static_cast<std::size_t>(Weapon::Tommygun)], 2);
    EXPECT_EQ(ann.weapons[static_cast<std::size_t>(Weapon::Hmg)], 1);
    // The victims' counts add up to Ann's 3 frags, and so do the two weapons above.
    EXPECT_EQ(ann.fragged, (std::map<std::string, Count>{{"Bob", 2}, {"Cid", 1}}));
    EXPECT_EQ(ann.Score(), 3);
    // Bob has a score of 1 and Cid 0, so Bob comes second although he died more often.
    const PlayerStats& bob = matches[0].players[1];
    ASSERT_EQ(bob.name, "Bob");
    EXPECT_EQ(bob.fragged, (std::map<std::string, Count>{{"Ann", 1}}));
    EXPECT_EQ(bob.weapons[static_cast<std::size_t>(Weapon::Pipe)], 1);
}

TEST(MatchLinesTest, ALineFullOfMessagesTakesLittleTime) {
    // "A bows to bows to ... B's Tommygun" splits in as many ways as it has messages; with a
    // known name each split would be looked up, a whole victim's length each time.
    std::string line = "A";
    while (line.size() + 32 < kLongestLine) line += " bows to";
    line += " B's Tommygun";
    std::vector<Match> matches;
    // The entry makes one name known, without which no split would have to be looked up. That name
    // has no event, so it is not among the two players below.
    AnalyzeMatchText(CrLfLog({"Somebody else entered the game", line}), "a.log", matches);
    ASSERT_EQ(matches.size(), 1u);
    ASSERT_EQ(matches[0].players.size(), 2u);
    EXPECT_EQ(matches[0].players.back().name, "A");  // no name is known: the first split
    // The killer's name is all that follows the first message, up to the weapon: a long run of
    // "bows to" that ends in B.
    EXPECT_EQ(matches[0].players.front().frags, 1);
}

TEST(MatchLinesTest, ManyPlayersKeepWhoFraggedWhom) {
    // Far more players than a match usually has: each fragged by the next one, and the first
    // by the last. Memory and time follow the frags, not the players squared.
    constexpr int kPlayers = 20000;
    std::string log;
    const auto name = [](int p) { return "P" + std::to_string(p); };
    for (int p = 0; p < kPlayers; ++p) {
        // The remainder closes the ring: the last player, P19999, is fragged by P0. So everyone
        // has exactly one frag and one death.
        log += name(p) + " bows to " + name((p + 1) % kPlayers) + "'s Tommygun\r\n";
    }
    std::vector<Match> matches;
    AnalyzeMatchText(log, "a.log", matches);
    ASSERT_EQ(matches.size(), 1u);
    ASSERT_EQ(matches[0].players.size(), static_cast<std::size_t>(kPlayers));
    for (const PlayerStats& player : matches[0].players) {
        ASSERT_EQ(player.frags, 1) << player.name;
        ASSERT_EQ(player.deaths, 1) << player.name;
        // All players tie, so they are ranked by the bytes of their names, P0, P1, P10 and so on.
        // The number has to come from the name, not from the place in the list.
        const int number = std::stoi(player.name.substr(1));
        // Player n fragged n - 1. Adding kPlayers first keeps the left side from going negative:
        // for P0 it is 19999 % 20000, which is P19999.
        const std::map<std::string, Count> victim{{name((number + kPlayers - 1) % kPlayers), 1}};
        ASSERT_EQ(player.fragged, victim) << player.name;
    }
}

// The first log only makes a name known, and without events it adds no match. The second log does
// not know the name, so its line splits at the first "bows to" and Tom is the victim.
TEST(MatchLinesTest, KnownNamesBelongToTheirFile) {
    std::vector<Match> matches;
    AnalyzeMatchText(CrLfLog({"Tom bows to Jim entered the game"}), "one.log", matches);
    // Adds to the same list as the call before, so the list holds the matches of both logs, in the
    // order of the calls.
    AnalyzeMatchText(CrLfLog({"Tom bows to Jim bows to Ann's Tommygun"}), "two.log", matches);
    EXPECT_EQ(Describe(matches), " @-: Jim bows to Ann 1/0/0 1, Tom 0/1/0 0,\n");
}

TEST(MatchLogFileTest, UnreadableFileIsReportedAndAddsNothing) {
    std::vector<Match> matches;
    testing::MessageRecorder messages;
    EXPECT_FALSE(AnalyzeMatchLog("/nonexistent/ostrel.log", "x", matches, messages));
    EXPECT_TRUE(matches.empty());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text,
              "Cannot read the file \"/nonexistent/ostrel.log\": No such file or directory.");
    // The recorder still holds the first message, so the new one is looked for at the back.
    EXPECT_FALSE(AnalyzeMatchLog("/", "x", matches, messages));
    EXPECT_EQ(messages.messages.back().text, "Cannot read the file \"/\": it is a folder.");
}

// Three matches from two files. Ann plays in all of them, Bob in the last two, and each bot in
// one, so the totals have to add up both within a file and across files.
std::vector<Match> TwoFiles() {
    std::vector<Match> matches;
    AnalyzeMatchText(CrLfLog({"Loading map: kpdm1", "Bot_1 bows to Ann's Tommygun",
                              "Ann bows to Bot_1's Tommygun", "Bot_1 cratered.",
                              "Loading map: kpdm2", "Bob bows to Ann's Tommygun"}),
                     "one.log", matches);
    AnalyzeMatchText(CrLfLog({"Loading map: kpdm3", "Ann bows to Bob's Tommygun",
                              "Bot_2 bows to Bob's Tommygun", "Bob cratered."}),
                     "two.log", matches);
    return matches;
}

// Prints the score first, unlike Describe, and after the x the number of matches the player took
// part in.
std::string DescribeTotals(const std::vector<TotalsRow>& totals) {
    std::string text;
    for (const TotalsRow& row : totals) {
        text += row.name + " " + std::to_string(row.Score()) + " " + std::to_string(row.frags) +
                "/" + std::to_string(row.deaths) + "/" + std::to_string(row.suicides) + " x" +
                std::to_string(row.matches) + "\n";
    }
    return text;
}

TEST(SummarizeTest, TotalsOverAllMatchesOfAllFiles) {
    // Ann's frags are 1 + 1 + 0 and her deaths 1 + 0 + 1. The two bots tie at score 0: Bot_1 has a
    // frag and a suicide, Bot_2 neither, and the higher frags put Bot_1 first.
    const MatchStats stats = Summarize(TwoFiles());
    ASSERT_EQ(stats.matches.size(), 3u);
    EXPECT_EQ(stats.matches[0].file, "one.log");
    EXPECT_EQ(stats.matches[2].file, "two.log");
    EXPECT_EQ(DescribeTotals(stats.totals),
              "Ann 2 2/2/0 x3\n"
              "Bob 1 2/2/1 x2\n"
              "Bot_1 0 1/2/1 x1\n"
              "Bot_2 0 0/1/0 x1\n");
}

// Hiding takes away a player's own row, not the part he had in the others' numbers: Ann keeps her
// frag of Bot_1 and her death by it, and Bob keeps the 2 frags of which one was Bot_2.
TEST(SummarizeTest, HiddenPlayersLeaveOthersAsTheyAre) {
    const MatchStats all = Summarize(TwoFiles());
    // The star stands for any ending, so this one pattern hides Bot_1 and Bot_2.
    const MatchStats stats = Summarize(TwoFiles(), {"Bot_*"});
    EXPECT_EQ(DescribeTotals(stats.totals), "Ann 2 2/2/0 x3\nBob 1 2/2/1 x2\n");
    ASSERT_EQ(stats.matches.size(), 3u);
    EXPECT_EQ(Describe(stats.matches),
              "kpdm1 @-: Ann 1/1/0 1,\nkpdm2 @-: Ann 1/0/0 1, Bob 0/1/0 0,\n"
              "kpdm3 @-: Bob 2/1/1 2, Ann 0/1/0 0,\n");
    // Who fragged a hidden player still adds up to the frags.
    EXPECT_EQ(stats.matches[0].players[0].fragged, all.matches[0].players[0].fragged);
}

// The log holds the byte C8, which is shown as Č, and the patterns are held against the name as
// shown. In the source the name is split after \xC8 because e and c are hex digits too and would
// be taken into the escape.
TEST(SummarizeTest, HidingByTheDisplayedName) {
    std::vector<Match> matches;
    AnalyzeMatchText(CrLfLog({"\xC8"
                              "ech bows to Ann's Tommygun",
                              "Ann cratered."}),
                     "a.log", matches);
    // Ann's frag of the hidden player stays, so her one suicide brings her score to 0, not to -1.
    EXPECT_EQ(DescribeTotals(Summarize(matches, {"Č*"}).totals), "Ann 0 1/1/1 x1\n");
    // The question mark stands for one shown character, although Č takes two bytes in UTF-8. A
    // pattern without wildcards, such as Ann, has to match the name itself.
    EXPECT_EQ(DescribeTotals(Summarize(matches, {"?ech", "Ann"}).totals), "");
    // A match left without players is no match.
    EXPECT_TRUE(Summarize(matches, {"*"}).matches.empty());
}

}  // namespace
}  // namespace ostrel::match
