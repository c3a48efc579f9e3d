// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/tally.h"

#include <gtest/gtest.h>

#include <vector>

#include "analysis/app_info.h"
#include "support/message_recorder.h"

namespace ostrel {
namespace {

// Each test starts from a new record with Alice as player 1 and Bob as player 2; Tally feeds it
// one line and passes on whether the run may continue.
class TallyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        record_.MaxPlayers = kPlayerLimit;
        record_.PlayerCount = 2;
        record_.PlayerNames[1] = "Alice";
        record_.PlayerNames[2] = "Bob";
        // Comes after PlayerCount is set, because ResetTally clears only the players up to that
        // count.
        ResetTally(record_);
    }
    bool Tally(std::string_view line) { return TallyLine(record_, line, messages_); }

    MatchRecord record_;
    testing::MessageRecorder messages_;
};

TEST_F(TallyTest, FragsGrowTheKillersRecordInLogOrder) {
    EXPECT_TRUE(Tally("Bob was mortally wounded by Alice"));
    EXPECT_EQ(record_.Frags[1], 1);
    EXPECT_EQ(record_.FragVictims[1][1], 2);
    EXPECT_TRUE(Tally("Bob was mortally wounded by Alice"));
    // A chat line naming both players counts as well: Alice, named first, is the victim and Bob
    // gets the frag.
    EXPECT_TRUE(Tally("Alice: hi Bob"));
    EXPECT_EQ(record_.Frags[1], 2);
    EXPECT_EQ(record_.Frags[2], 1);
    // Index 0 is a filler, so entry k is the victim of frag k: Alice's two frags both hit player
    // 2.
    EXPECT_EQ(record_.FragVictims[1], (std::vector<PlayerNumber>{0, 2, 2}));
    EXPECT_EQ(record_.FragVictims[2], (std::vector<PlayerNumber>{0, 1}));
    EXPECT_TRUE(messages_.messages.empty());
}

TEST_F(TallyTest, SuicideCountsWithoutTouchingFragsOrTheFragRecord) {
    // Gives Bob one frag first, so a suicide that changed his frags or his record would show.
    ASSERT_TRUE(Tally("Alice was minced by Bob"));
    EXPECT_TRUE(Tally("Bob cratered"));
    EXPECT_EQ(record_.Suicides[2], 1);
    EXPECT_EQ(record_.Frags[2], 1);
    EXPECT_EQ(record_.FragVictims[2], (std::vector<PlayerNumber>{0, 1}));
}

TEST_F(TallyTest, LinesNamingOnePlayerCountNothing) {
    for (const char* line : {"Alice entered the game", "Bob checked out", "Loading map"}) {
        EXPECT_TRUE(Tally(line));
    }
    EXPECT_EQ(record_.Frags[1] + record_.Frags[2] + record_.Suicides[1] + record_.Suicides[2], 0);
}

TEST_F(TallyTest, SuicideOfAnUnlistedPlayerStopsAndKeepsTheCountsSoFar) {
    ASSERT_TRUE(Tally("Bob was mortally wounded by Alice"));
    EXPECT_FALSE(Tally("Carl cratered"));
    EXPECT_EQ(record_.Frags[1], 1);
    const std::string text = std::string("Error - Playa not in d list\nPlz, send LOG file to ") +
                             std::string(kMaintainerContact) + "\nThanx U, B wild !";
    EXPECT_EQ(messages_.messages,
              (std::vector<testing::RecordedMessage>{{text, "Ostrel", MessageIcon::None}}));
}

TEST_F(TallyTest, ResetClearsOnlyTheCurrentPlayers) {
    // Player 3 lies beyond the PlayerCount of 2, so this 7 must survive the reset.
    record_.Frags[3] = 7;
    ASSERT_TRUE(Tally("Bob was mortally wounded by Alice"));
    ResetTally(record_);
    EXPECT_EQ(record_.Frags[1], 0);
    // The filler at index 0 remains after a reset, which keeps frag 1 at index 1.
    EXPECT_EQ(record_.FragVictims[1], (std::vector<PlayerNumber>{0}));
    EXPECT_EQ(record_.Frags[3], 7);
}

}  // namespace
}  // namespace ostrel
