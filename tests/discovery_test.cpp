// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/discovery.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/message_recorder.h"
#include "support/param_name.h"

namespace ostrel {
namespace {

// Checks how player names are gathered from log lines. Lines go one at a time through
// DiscoverLine, which adds names to a MatchRecord, reports trouble to a message recorder and
// returns false when the run must stop. The table cases go through Discover, which expects neither
// a stop nor a message, and compare names in order of registration. The limit and the empty line
// do stop the run, so those tests drive DiscoverLine themselves and look at the record and
// messages left behind.
struct DiscoveryCase {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> players;
    // GoogleTest finds this friend by argument lookup and prints the case's name in place of its
    // raw bytes.
    friend void PrintTo(const DiscoveryCase& c, std::ostream* os) { *os << c.name; }
};

// Runs discovery over whole lines (no empty ones) and returns the names found.
std::vector<std::string> Discover(const std::vector<std::string>& lines) {
    MatchRecord record;
    record.MaxPlayers = kPlayerLimit;
    testing::MessageRecorder messages;
    for (const std::string& line : lines) {
        EXPECT_TRUE(DiscoverLine(record, {line, false}, messages));
    }
    EXPECT_TRUE(messages.messages.empty());
    // Names are held from index 1, so the range skips slot 0 and ends after slot PlayerCount; a
    // count of 0 gives an empty list.
    return {record.PlayerNames.begin() + 1, record.PlayerNames.begin() + 1 + record.PlayerCount};
}

class DiscoveryTest : public ::testing::TestWithParam<DiscoveryCase> {};

TEST_P(DiscoveryTest, FindsThePlayersOfTheLines) {
    EXPECT_EQ(Discover(GetParam().lines), GetParam().players);
}

// A name is the text before the phrase less one separator, whatever character that is. In
// "Moe_checked out" the phrase starts at position 5, counted from 1, which leaves 3 characters; at
// position 2 none are left, yet the empty name is registered; at position 1 there is no name to
// add. The last case passes explicit lengths (3 + 1 + 16 = 20 bytes) because its name holds a zero
// byte.
INSTANTIATE_TEST_SUITE_P(
    Lines, DiscoveryTest,
    ::testing::Values(
        DiscoveryCase{
            "EnteredThenKicked", {"Alice entered the game", "Alice was kicked"}, {"Alice"}},
        DiscoveryCase{
            "ObituaryRegistersOnlyTheVictim", {"Alice was mortally wounded by Bob"}, {"Alice"}},
        DiscoveryCase{"BlewHimselfUp", {"Bob blew himself up"}, {"Bob"}},
        DiscoveryCase{"BlewHerselfUp", {"Tanya blew herself up."}, {"Tanya"}},
        DiscoveryCase{"NamesDifferingInCaseAreTwoPlayers",
                      {"alice entered the game", "Alice entered the game"},
                      {"alice", "Alice"}},
        DiscoveryCase{"PhraseAtPositionTwoGivesAnEmptyName", {"Xentered the game"}, {""}},
        DiscoveryCase{
            "PhraseAtPositionOneAddsNobody", {"entered the game", "was kicked by admin"}, {}},
        DiscoveryCase{"FirstPhraseInTableOrderDecides",
                      {"X entered the game was kicked"},
                      {"X entered the game"}},
        DiscoveryCase{"ChatLineRegistersItsPrefix", {"Wolf: he bows to nobody"}, {"Wolf: he"}},
        DiscoveryCase{"SeparatorNeedNotBeASpace", {"Moe_checked out"}, {"Moe"}},
        DiscoveryCase{"LinesWithoutPhrasesAddNobody", {"Loading map: kpdm1", "Bob cratered."}, {}},
        DiscoveryCase{"OrderOfFirstQualifyingLine",
                      {"Bob bows to Alice's Tommygun", "Alice entered the game", "Bob checked out"},
                      {"Bob", "Alice"}},
        DiscoveryCase{"FirstOccurrenceOfThePhrase", {"A is being B is being"}, {"A"}},
        DiscoveryCase{"NameMayHoldBytesOfAnyValue",
                      {std::string("\x8a\0e entered the game", 20)},
                      {std::string("\x8a\0e", 3)}}),
    testing::ByCaseName());

TEST(Discovery, EveryPresencePhraseRegistersTheNameBeforeIt) {
    for (const std::string_view phrase : PresencePhrases) {
        SCOPED_TRACE(std::string(phrase));
        // The trailing " x" shows that a phrase need not end its line. Since table order decides,
        // this would also fail if an earlier phrase occurred further inside a later one: the name
        // would then come out longer than "Nikki".
        EXPECT_EQ(Discover({"Nikki " + std::string(phrase) + " x"}),
                  std::vector<std::string>{"Nikki"});
    }
}

TEST(Discovery, SixteenPlayersAreAcceptedAndASeventeenthStopsTheRun) {
    MatchRecord record;
    record.MaxPlayers = kPlayerLimit;
    testing::MessageRecorder messages;
    for (int i = 1; i <= 16; ++i) {
        ASSERT_TRUE(
            DiscoverLine(record, {"P" + std::to_string(i) + " entered the game", false}, messages));
    }
    EXPECT_EQ(record.PlayerCount, 16);
    // A full record still accepts lines of players it already knows; only a new name goes over the
    // limit.
    EXPECT_TRUE(DiscoverLine(record, {"P1 checked out", false}, messages));
    EXPECT_FALSE(DiscoverLine(record, {"P17 entered the game", false}, messages));
    // The seventeenth player is counted before the run stops, so after a false return PlayerCount
    // can exceed the limit of 16.
    EXPECT_EQ(record.PlayerCount, 17);
    EXPECT_EQ(messages.messages,
              (std::vector<testing::RecordedMessage>{
                  {"Too many players in log. Max. is 16!", "Info:", MessageIcon::Information}}));
}

TEST(Discovery, EmptyLineStopsTheRunAndForgetsThePlayers) {
    MatchRecord record;
    record.MaxPlayers = kPlayerLimit;
    testing::MessageRecorder messages;
    // Alice comes first so that the count of 0 below shows a reset, not just the starting value.
    ASSERT_TRUE(DiscoverLine(record, {"Alice entered the game", false}, messages));
    EXPECT_FALSE(DiscoverLine(record, {{}, true}, messages));
    EXPECT_EQ(record.PlayerCount, 0);
    EXPECT_EQ(
        messages.messages,
        (std::vector<testing::RecordedMessage>{{"It's NOT Kingpin log file or file is corrupted!",
                                                "Info:", MessageIcon::Information}}));
}

TEST(IsKnownPlayer, ComparesWholeNamesExactly) {
    MatchRecord record;
    record.PlayerCount = 2;
    record.PlayerNames[1] = "Bob";
    // An empty name is a player like others, as discovery can register one.
    record.PlayerNames[2] = "";
    record.PlayerNames[3] = "Stale";  // above PlayerCount: not a player
    EXPECT_TRUE(IsKnownPlayer(record, "Bob"));
    EXPECT_TRUE(IsKnownPlayer(record, ""));
    EXPECT_FALSE(IsKnownPlayer(record, "bob"));
    EXPECT_FALSE(IsKnownPlayer(record, "Bobby"));
    EXPECT_FALSE(IsKnownPlayer(record, "Bo"));
    EXPECT_FALSE(IsKnownPlayer(record, "Stale"));
}

}  // namespace
}  // namespace ostrel
