// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/analyze.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/app_info.h"
#include "support/logs.h"
#include "support/message_recorder.h"
#include "support/param_name.h"

namespace ostrel {
namespace {

using testing::CrLfLog;
using testing::MessageRecorder;
using testing::RecordedMessage;

// Checks a whole analysis run by what it leaves in the MatchRecord and in the MessageRecorder.
// Most tests pass log text to AnalyzeText; the AnalyzeLogTest fixture goes through a temporary
// file to reach AnalyzeLog. Several tests reuse one record for more than one run, because a run
// overwrites only part of it and PlayerCount says which slots count.
const std::string& kOverviewLog = testing::OverviewLog();

// FragVictims[1][1] is the victim of player 1's first frag: both players and frags are numbered
// from 1.
TEST(AnalyzeText, OverviewLogFillsTheWholeRecord) {
    MatchRecord record;
    MessageRecorder messages;
    AnalyzeText(kOverviewLog, record, messages);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(record.MaxPlayers, 16);
    EXPECT_EQ(record.PlayerCount, 2);
    EXPECT_EQ(record.PlayerNames[1], "Alice");
    EXPECT_EQ(record.PlayerNames[2], "Bob");
    EXPECT_EQ(record.Frags[1], 1);
    EXPECT_EQ(record.Frags[2], 1);
    EXPECT_EQ(record.Suicides[1], 0);
    EXPECT_EQ(record.Suicides[2], 1);
    EXPECT_EQ(record.FragVictims[1][1], 2);
    EXPECT_EQ(record.FragVictims[2][1], 1);
    EXPECT_TRUE(HasResults(record));
}

// Works on a copy, as erase changes the string in place. With every CR gone, the reader has only
// the LFs to find line ends by.
TEST(AnalyzeText, LineFeedOnlyLogGivesTheSameRecordAsItsCrLfForm) {
    std::string lf = kOverviewLog;
    std::erase(lf, '\r');
    MatchRecord fromLf, fromCrLf;
    MessageRecorder messages;
    AnalyzeText(lf, fromLf, messages);
    AnalyzeText(kOverviewLog, fromCrLf, messages);
    EXPECT_EQ(fromLf.PlayerNames, fromCrLf.PlayerNames);
    EXPECT_EQ(fromLf.Frags, fromCrLf.Frags);
    EXPECT_EQ(fromLf.Suicides, fromCrLf.Suicides);
    EXPECT_EQ(fromLf.FragVictims, fromCrLf.FragVictims);
}

// The messages are the full list expected, in order; an empty list means that the run must say
// nothing. PrintTo keeps a failure to the case name instead of the raw log.
struct OutcomeCase {
    const char* name;
    std::string log;
    int playerCount;
    std::vector<std::string> messages;
    friend void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }
};

class RunOutcomeTest : public ::testing::TestWithParam<OutcomeCase> {};

// Comparing the whole list makes an extra, absent or reordered message fail as well.
TEST_P(RunOutcomeTest, EndsWithItsMessageAndPlayerCount) {
    MatchRecord record;
    MessageRecorder messages;
    AnalyzeText(GetParam().log, record, messages);
    EXPECT_EQ(record.PlayerCount, GetParam().playerCount);
    std::vector<std::string> texts;
    for (const RecordedMessage& m : messages.messages) texts.push_back(m.text);
    EXPECT_EQ(texts, GetParam().messages);
}

// One player more than the 16 that a log may have.
std::string SeventeenPlayers() {
    std::string log;
    for (int i = 1; i <= 17; ++i) log += "P" + std::to_string(i) + " entered the game\r\n";
    return log;
}

// The player count tells the endings apart: a log rejected as corrupted ends with 0 even when
// Alice was found before the bad spot, whereas the seventeenth player leaves 17 standing. An
// unlisted suicide gives a message but keeps the count, and so the table.
INSTANTIATE_TEST_SUITE_P(
    Logs, RunOutcomeTest,
    ::testing::Values(
        OutcomeCase{"EmptyFile", "", 0, {"No players found!"}},
        OutcomeCase{"SingleCharacter", "A", 0, {"No players found!"}},
        OutcomeCase{
            "NoPresenceLine", CrLfLog({"Loading map", "Bob cratered"}), 0, {"No players found!"}},
        OutcomeCase{"StartsWithCr",
                    "\rAlice entered the game\r\n",
                    0,
                    {"It's NOT Kingpin log file or file is corrupted!"}},
        OutcomeCase{"TwoCrsAfterAPlayer",
                    "Alice entered the game\r\rBob entered the game\r\n",
                    0,
                    {"It's NOT Kingpin log file or file is corrupted!"}},
        OutcomeCase{
            "SeventeenthPlayer", SeventeenPlayers(), 17, {"Too many players in log. Max. is 16!"}},
        OutcomeCase{"UnlistedSuicideKeepsTheTable",
                    CrLfLog({"Alice entered the game", "Carl cratered"}),
                    1,
                    {"Error - Playa not in d list\nPlz, send LOG file to " +
                     std::string(kMaintainerContact) + "\nThanx U, B wild !"}},
        OutcomeCase{"LastLineWithoutLineEnd", "Loading\r\nAlice entered the game", 1, {}}),
    testing::ByCaseName());

// Three runs share one record and the count goes 3, 1, 0. The second run renames slot 1 and sets
// its frags back to 0 but leaves slot 3 alone; the third finds nobody and does not even touch slot
// 1. Code that reads a record must therefore stop at PlayerCount.
TEST(AnalyzeText, ASecondRunOverwritesTheRecordInPlace) {
    MatchRecord record;
    MessageRecorder messages;
    AnalyzeText(CrLfLog({"A entered the game", "B entered the game", "C entered the game",
                         "B was minced by C"}),
                record, messages);
    ASSERT_EQ(record.PlayerCount, 3);

    AnalyzeText(CrLfLog({"D entered the game"}), record, messages);
    EXPECT_EQ(record.PlayerCount, 1);
    EXPECT_EQ(record.PlayerNames[1], "D");
    EXPECT_EQ(record.Frags[1], 0);
    // Slots above the new player count keep what the first run left; nothing shows them.
    EXPECT_EQ(record.PlayerNames[3], "C");
    EXPECT_EQ(record.Frags[3], 1);

    AnalyzeText("nothing here\r\n", record, messages);
    EXPECT_EQ(record.PlayerCount, 0);
    EXPECT_EQ(record.PlayerNames[1], "D");
}

// 40000 lies above 32767, the largest signed 16-bit number, and 1500 frags need more than the
// three digits the table pads to.
TEST(AnalyzeText, CountsHaveNoFixedLimit) {
    std::string log = CrLfLog({"Alice entered the game", "Bob entered the game"});
    for (int i = 0; i < 1500; ++i) log += "Bob was mortally wounded by Alice\r\n";
    for (int i = 0; i < 40000; ++i) log += "Bob cratered\r\n";
    MatchRecord record;
    MessageRecorder messages;
    AnalyzeText(log, record, messages);
    EXPECT_EQ(record.Frags[1], 1500);
    EXPECT_EQ(record.Suicides[2], 40000);
    // 1500 frags and the unused element 0. This is an ASSERT so that a shorter list ends the test
    // before element 1500 is read.
    ASSERT_EQ(record.FragVictims[1].size(), 1501u);
    EXPECT_EQ(record.FragVictims[1][1500], 2);
}

// The process id in the file name keeps test processes that run at the same time from sharing a
// file.
class AnalyzeLogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = (std::filesystem::temp_directory_path() /
                 ("ostrel-analyze-" + std::to_string(::getpid()) + ".log"))
                    .string();
    }
    // Also right for a test that never writes the file: remove returns false for a path that does
    // not exist and does not throw.
    void TearDown() override { std::filesystem::remove(path_); }
    std::string path_;
};

TEST_F(AnalyzeLogTest, ReadsTheFileWithoutChangingIt) {
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the time is read. Binary mode keeps the CR LF ends as they are.
    std::ofstream(path_, std::ios::binary) << kOverviewLog;
    const auto before = std::filesystem::last_write_time(path_);
    MatchRecord record;
    MessageRecorder messages;
    AnalyzeLog(path_, record, messages);
    EXPECT_EQ(record.PlayerCount, 2);
    EXPECT_EQ(record.Frags[2], 1);

    // The content is compared below too, since a write within the clock's resolution could leave
    // the time unchanged.
    EXPECT_EQ(std::filesystem::last_write_time(path_), before);
    std::ifstream in(path_, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kOverviewLog);
}

// The first run fills the record without a message, so the single message counted below comes from
// AnalyzeLog. Only the player count is reset; names and frags from the first run stay.
TEST_F(AnalyzeLogTest, UnreadableFileLeavesNoTableAndTheRestOfTheRecord) {
    MatchRecord record;
    MessageRecorder messages;
    AnalyzeText(kOverviewLog, record, messages);
    AnalyzeLog(path_ + ".missing", record, messages);
    EXPECT_EQ(record.PlayerCount, 0);
    EXPECT_EQ(record.Frags[1], 1);
    EXPECT_EQ(record.PlayerNames[2], "Bob");
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].title, "Info:");
    // Looks for the path alone, which leaves the rest of the wording free.
    EXPECT_NE(messages.messages[0].text.find(path_ + ".missing"), std::string::npos);
}

}  // namespace
}  // namespace ostrel
