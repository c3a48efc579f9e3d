// SPDX-License-Identifier: GPL-3.0-or-later
// A log larger than 4 GiB: sizes and offsets take 64 bits everywhere, on every system. The log
// is sparse (its filler lines are holes but for their line ends), so it takes little disk and
// reads quickly; the players' lines lie on both sides of the 4 GiB mark, so that an offset cut
// to 32 bits reads the wrong lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/analyze.h"
#include "analysis/log_reader.h"
#include "match/match_analysis.h"
#include "support/logs.h"
#include "support/message_recorder.h"

namespace ostrel {
namespace {

using testing::CrLfLog;

constexpr std::uint64_t k4GiB = std::uint64_t{1} << 32;
constexpr std::uint64_t kFillerLine = 8 << 20;  // bytes of each filler line of zero bytes

const std::string kHead =
    CrLfLog({"Loading map: kpdm1", "Alice entered the game", "Bob entered the game",
             "Bob was mortally wounded by Alice's shrapnel"});
// Where the tail starts: just past 4 GiB, at the start of a line.
constexpr std::uint64_t kTailAt = k4GiB + kFillerLine;
const std::string kTail =
    CrLfLog({"Loading map: kpdm2", "Carol entered the game", "Alice was minced by Bob's rocket",
             "Carol bows to Alice's Tommygun"});

class LargeLogTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        path_ = new std::string((std::filesystem::temp_directory_path() /
                                 ("ostrel-large-" + std::to_string(::getpid()) + ".log"))
                                    .string());
        std::ofstream out(*path_, std::ios::binary);
        out << kHead;
        // Each filler line is its line end alone; the system leaves the rest a hole of zeros.
        for (std::uint64_t end = kFillerLine; end <= kTailAt; end += kFillerLine) {
            out.seekp(static_cast<std::streamoff>(end - 2));
            out << "\r\n";
        }
        out.seekp(static_cast<std::streamoff>(kTailAt));
        out << kTail;
    }
    static void TearDownTestSuite() {
        std::filesystem::remove(*path_);
        delete path_;
    }
    static std::string* path_;
};

std::string* LargeLogTest::path_ = nullptr;

TEST_F(LargeLogTest, FileHasItsWholeSizeAndReadsAtOffsetsPast4GiB) {
    ASSERT_EQ(std::filesystem::file_size(*path_), kTailAt + kTail.size());
    LogFile file;
    testing::MessageRecorder messages;
    ASSERT_TRUE(file.Open(*path_, messages));
    EXPECT_EQ(file.Size(), kTailAt + kTail.size());
    // Across the 4 GiB mark, and at the tail itself.
    std::string bytes(8, 'x');
    std::size_t got = 0;
    ASSERT_TRUE(file.ReadAt(k4GiB - 4, bytes.data(), bytes.size(), got));
    EXPECT_EQ(got, bytes.size());
    EXPECT_EQ(bytes, std::string("\0\0\r\n\0\0\0\0", 8));
    bytes.assign(kTail.size() + 10, 'x');
    ASSERT_TRUE(file.ReadAt(kTailAt, bytes.data(), bytes.size(), got));
    EXPECT_EQ(bytes.substr(0, got), kTail);
    EXPECT_TRUE(file.Unchanged());
}

// Reading 4 GiB through an analysis takes a minute without optimization: those cases run in
// optimized builds (such as the windows preset's) and show as skipped in the others.
#ifdef __OPTIMIZE__
#define OSTREL_SKIP_UNLESS_OPTIMIZED()
#else
#define OSTREL_SKIP_UNLESS_OPTIMIZED() GTEST_SKIP() << "reads 4 GiB: run in an optimized build"
#endif

TEST_F(LargeLogTest, AnalysisCountsThePlayersOnBothSidesOf4GiB) {
    OSTREL_SKIP_UNLESS_OPTIMIZED();
    MatchRecord record;
    testing::MessageRecorder messages;
    AnalyzeLog(*path_, record, messages);
    EXPECT_TRUE(messages.messages.empty());
    ASSERT_EQ(record.PlayerCount, 3);
    EXPECT_EQ(record.PlayerNames[1], "Alice");
    EXPECT_EQ(record.PlayerNames[2], "Bob");
    EXPECT_EQ(record.PlayerNames[3], "Carol");
    EXPECT_EQ(record.Frags[1], 2);
    EXPECT_EQ(record.Frags[2], 1);
    EXPECT_EQ(record.Frags[3], 0);
}

TEST_F(LargeLogTest, MatchStatisticsScoreTheMatchesOnBothSidesOf4GiB) {
    OSTREL_SKIP_UNLESS_OPTIMIZED();
    std::vector<match::Match> matches;
    testing::MessageRecorder messages;
    ASSERT_TRUE(match::AnalyzeMatchLog(*path_, "large.log", matches, messages));
    EXPECT_TRUE(messages.messages.empty());
    std::string scores;
    for (const match::Match& match : matches) {
        scores += match.map + ":";
        for (const match::PlayerStats& player : match.players) {
            scores += " " + player.name + " " + std::to_string(player.frags) + "/" +
                      std::to_string(player.deaths);
        }
        scores += "\n";
    }
    EXPECT_EQ(scores, "kpdm1: Alice 1/0 Bob 0/1\nkpdm2: Bob 1/0 Alice 1/1 Carol 0/1\n");
}

}  // namespace
}  // namespace ostrel
