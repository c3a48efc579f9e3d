// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/classify.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/param_name.h"

namespace ostrel {
namespace {

// Checks how one line is classified, apart from any log: each case lists the players, the line,
// and the result, victim and killer expected. The test fills a fresh record by hand, numbering
// players from 1 in list order, calls ClassifyLine and reads LineVictim and LineKiller back from
// the record. A 0 there means that no player was found for that role.
struct ClassifyCase {
    const char* name;
    std::vector<std::string> players;
    std::string line;
    LineResult result;
    int victim;
    int killer;
    friend void PrintTo(const ClassifyCase& c, std::ostream* os) { *os << c.name; }
};

class ClassifyLineTest : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifyLineTest, FindsResultVictimAndKiller) {
    const ClassifyCase& c = GetParam();
    MatchRecord record;
    record.PlayerCount = static_cast<int>(c.players.size());
    for (std::size_t p = 0; p < c.players.size(); ++p) record.PlayerNames[p + 1] = c.players[p];
    record.PlayerNames[c.players.size() + 1] = "Stale";  // left by an earlier run; never read
    // No case expects 9, so a field that ClassifyLine fails to set shows up, even where the right
    // value is 0.
    record.LineVictim = 9;
    record.LineKiller = 9;

    EXPECT_EQ(static_cast<int>(ClassifyLine(record, c.line)), static_cast<int>(c.result));
    EXPECT_EQ(record.LineVictim, c.victim);
    EXPECT_EQ(record.LineKiller, c.killer);
}

const std::vector<std::string> kAliceBob = {"Alice", "Bob"};
// Bob is a prefix of Bobby, so a line with Bobby holds both names at the same position.
const std::vector<std::string> kBobBobby = {"Bob", "Bobby"};

// In a frag the name that stands first is the victim, and at equal positions the lower number:
// "Bobby was minced by Carl" gives victim 1 and killer 2. A suicide goes to the lowest-numbered
// name instead, wherever it stands. A line with a single name and no suicide phrase is LineNone,
// yet leaves that player in LineKiller. An empty name matches at position 0, ahead of Bob in "x
// Bob".
INSTANTIATE_TEST_SUITE_P(
    Lines, ClassifyLineTest,
    ::testing::Values(
        ClassifyCase{"ObituaryVictimFirst", kAliceBob, "Bob was mortally wounded by Alice",
                     LineFrag, 2, 1},
        ClassifyCase{"LowerNumberedVictim", kAliceBob, "Alice was minced by Bob", LineFrag, 1, 2},
        ClassifyCase{"OneNameIsNothing", kAliceBob, "Alice entered the game", LineNone, 0, 1},
        ClassifyCase{"NoNameIsNothing", kAliceBob, "Loading map: kpdm1", LineNone, 0, 0},
        ClassifyCase{"Cratered", kAliceBob, "Bob cratered", LineSuicide, 2, 0},
        ClassifyCase{"BlewHimselfUp", kAliceBob, "Bob blew himself up.", LineSuicide, 2, 0},
        ClassifyCase{"BlewHerselfUp", kAliceBob, "Alice blew herself up.", LineSuicide, 1, 0},
        ClassifyCase{"TrippedOnHisGrenade", kAliceBob, "Bob tripped on his own grenade.",
                     LineSuicide, 2, 0},
        ClassifyCase{"TrippedOnHerGrenade", kAliceBob, "Alice tripped on her own grenade.",
                     LineSuicide, 1, 0},
        ClassifyCase{"SuicideGoesToLowestNumberedName", kAliceBob, "Alice: Bob blew himself up lol",
                     LineSuicide, 1, 2},
        ClassifyCase{"SuicideOfNobodyListed", kAliceBob, "Carl cratered", LineUnlistedPlayer, 0, 0},
        ClassifyCase{"ChatWithTwoNamesIsAFrag", kAliceBob, "Alice: hi Bob", LineFrag, 1, 2},
        ClassifyCase{"PrefixNameTakesTheSuicide", kBobBobby, "Bobby cratered", LineSuicide, 1, 2},
        ClassifyCase{"SamePositionKeepsLowerAsVictim", kBobBobby, "Bobby was minced by Carl",
                     LineFrag, 1, 2},
        ClassifyCase{"NamesAreCaseSensitive", kAliceBob, "alice was minced by bob", LineNone, 0, 0},
        ClassifyCase{"FirstOccurrenceCounts", kAliceBob, "Bob: Alice, Bob was minced by Alice",
                     LineFrag, 2, 1},
        ClassifyCase{"PositionsPast255Compare", kAliceBob,
                     std::string(300, '.') + "Bob was minced by " + std::string(300, '.') + "Alice",
                     LineFrag, 2, 1},
        ClassifyCase{"EmptyNameIsFoundEverywhere", {"", "Bob"}, "Bob cratered", LineSuicide, 1, 2},
        ClassifyCase{"EmptyNameStandsFirst", {"Bob", ""}, "x Bob", LineFrag, 2, 1}),
    testing::ByCaseName());

}  // namespace
}  // namespace ostrel
