// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "report/follow_report.h"
#include "report/log_follower.h"
#include "support/message_recorder.h"
#include "support/text_count.h"

namespace ostrel {
namespace {

using testing::CountOf;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A log written in steps while a follower reads it, as the game and ostrel-report --follow
// would: the text report goes to one file, the page to another.
class FollowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device random;
        folder_ = fs::temp_directory_path() / ("ostrel-follow-" + std::to_string(random()));
        fs::create_directories(folder_);
        log_ = folder_ / "qconsole.log";
    }
    void TearDown() override {
        follower_.reset();
        text_report_.reset();
        page_report_.reset();
        if (text_ != nullptr) std::fclose(text_);
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    void Write(std::string_view text, std::ios::openmode mode = std::ios::app) {
        std::ofstream out(log_, std::ios::binary | mode);
        out << text;
    }

    // Both reports follow the log through one follower that hands each line to both.
    void Start() {
        FollowOptions text;
        text.file_label = "qconsole.log";
        text.text_path = (folder_ / "report.txt").string();
        text_ = std::fopen(text.text_path.c_str(), "wb");
        text.text = text_;
        text_report_ = std::make_unique<FollowReport>(text, messages_);
        FollowOptions page;
        page.file_label = "qconsole.log";
        page.page = (folder_ / "page.html").string();
        page.page_interval = 0ms;
        page_report_ = std::make_unique<FollowReport>(page, messages_);
        follower_ = std::make_unique<LogFollower>(log_.string(), both_);
        ASSERT_TRUE(follower_->Start(messages_));
        page_report_->WriteDue();
    }

    std::string Text() {
        std::fflush(text_);
        return Contents(folder_ / "report.txt");
    }
    std::string Page() const { return Contents(folder_ / "page.html"); }

    // Follows until done holds, as the program's loop does; fails after far more than the second
    // a line may take to show.
    void FollowUntil(const std::function<bool()>& done, const char* what) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                FAIL() << "not seen within 10 s: " << what << "\ntext:\n"
                       << Text() << "\npage:\n"
                       << Page().substr(0, 200);
            }
            ASSERT_TRUE(follower_->Wait(100ms));
            follower_->Update();
            page_report_->WriteDue();
        }
    }

    // Hands each line to both reports.
    struct Both final : FollowTarget {
        FollowTest* test;
        explicit Both(FollowTest* owner) : test(owner) {}
        void Afresh() override {
            test->text_report_->Afresh();
            test->page_report_->Afresh();
        }
        void Line(std::string_view line) override {
            test->text_report_->Line(line);
            test->page_report_->Line(line);
        }
        void EndOfChunk() override {
            test->text_report_->EndOfChunk();
            test->page_report_->EndOfChunk();
        }
        void CaughtUp() override {
            test->text_report_->CaughtUp();
            test->page_report_->CaughtUp();
        }
    };

    fs::path folder_;
    fs::path log_;
    std::FILE* text_ = nullptr;
    testing::MessageRecorder messages_;
    Both both_{this};
    std::unique_ptr<FollowReport> text_report_;
    std::unique_ptr<FollowReport> page_report_;
    std::unique_ptr<LogFollower> follower_;
};

TEST_F(FollowTest, ReadsWhatIsAppendedAndStartsAfreshWhenTheLogIsCutOrReplaced) {
    Write(
        "Loading map: kpdm1\nAnn entered the game\nBob entered the game\n"
        "Bob was severely dented by Ann\n",
        std::ios::trunc);
    Start();
    // The open match is on the page, marked; the text waits for the match's end.
    EXPECT_EQ(CountOf(Page(), "<section class=\"match live\""), 1U);
    EXPECT_NE(Page().find("(in progress)"), std::string::npos);
    EXPECT_EQ(Text(), "");

    // A kill and the next map: the first match ends, as text and on the page.
    Write("Ann was severely dented by Bob\nBob was severely dented by Ann\nLoading map: kpdm2\n");
    FollowUntil([&] { return Text().find("map kpdm1") != std::string::npos; }, "match 1 ends");
    EXPECT_EQ(CountOf(Text(), "map kpdm1"), 1U);
    EXPECT_NE(Text().find("   1  Ann       2      2       1         0"), std::string::npos)
        << Text();
    FollowUntil([&] { return CountOf(Page(), "<section class=match ") == 1; }, "page: 1 match");
    EXPECT_EQ(CountOf(Page(), "<section class=\"match live\""), 0U);

    // A line without its end is held until its end comes.
    Write("Carl entered the game\nCarl was severely dented by B");
    FollowUntil([&] { return CountOf(Page(), "<section class=\"match live\"") == 0; }, "no kill");
    Write("ob\n");
    FollowUntil([&] { return Page().find("<td class=name>Carl<td>") != std::string::npos; },
                "the held line's kill");
    EXPECT_EQ(Page().find("<td class=name>B<td>"), std::string::npos);
    EXPECT_NE(Page().find("<span class=map>kpdm2</span> <span class=live>"), std::string::npos);

    // Cut to nothing and written again: what was shown goes.
    Write("Loading map: kpdm3\nDan was severely dented by Eve\n", std::ios::trunc);
    FollowUntil([&] { return Page().find("kpdm1") == std::string::npos; }, "truncation");
    EXPECT_NE(Page().find("kpdm3"), std::string::npos);
    EXPECT_EQ(Text(), "");

    // Rotated: the game renames the log and starts a new one at its path.
    fs::rename(log_, folder_ / "qconsole.1.log");
    Write("Loading map: kpdm4\nFay was severely dented by Gus\nLoading map: kpdm5\n",
          std::ios::trunc);
    FollowUntil([&] { return Text().find("map kpdm4") != std::string::npos; }, "rotation");
    EXPECT_EQ(Text().find("kpdm3"), std::string::npos);
    EXPECT_EQ(Page().find("kpdm3"), std::string::npos);

    // The end: the totals, and a page that no longer reloads.
    follower_->Finish();
    EXPECT_TRUE(text_report_->End());
    EXPECT_TRUE(page_report_->End());
    EXPECT_NE(Text().find("Totals over 1 match"), std::string::npos);
    EXPECT_EQ(Page().find("location.reload"), std::string::npos);
    EXPECT_NE(Page().find("</html>"), std::string::npos);
    EXPECT_EQ(messages_.messages.size(), 4U);  // each report was told twice of a fresh start
}

TEST_F(FollowTest, AnUnendedLastLineCountsAtTheEndAsARunOverTheFileReadsIt) {
    Write("Loading map: kpdm1\nBob was severely dented by Ann", std::ios::trunc);
    Start();
    EXPECT_EQ(page_report_->shown(), 0U);
    follower_->Finish();
    EXPECT_TRUE(text_report_->End());
    EXPECT_EQ(text_report_->shown(), 1U);
    EXPECT_NE(Text().find("map kpdm1"), std::string::npos);
}

TEST_F(FollowTest, ALineTooLongToBeAnEventIsPassedOverWhenWrittenInPieces) {
    Write("Loading map: kpdm1\n", std::ios::trunc);
    Start();
    // A kill's words at the end of a line of 5000 bytes are no kill.
    Write(std::string(3000, 'x'));
    FollowUntil([&] { return true; }, "");
    Write(std::string(1990, 'x') +
          "Bob was severely dented by Ann\nDan was severely dented by Eve\n");
    FollowUntil([&] { return Page().find("Eve") != std::string::npos; }, "the next line");
    EXPECT_EQ(Page().find("<td class=name>Ann<td>"), std::string::npos);
}

TEST_F(FollowTest, AGriefersThousandsOfNamesKeepThePageSmall) {
    std::string log = "Loading map: kpdm1\n";
    for (int n = 0; n < 3000; ++n) log += "Griefer" + std::to_string(n) + " cratered.\n";
    Write(log, std::ios::trunc);
    Start();
    // Every name is in the open match's ranking; its matrix and charts show the 32 ranked
    // highest and sum the others.
    EXPECT_LT(Page().size(), 2'000'000U);
    EXPECT_EQ(CountOf(Page(), "<td class=name>Griefer"), 6000U) << "ranking and totals";
    EXPECT_NE(
        Page().find("<p class=\"meta others\">Others: 2968 players ranked below the first 32."),
        std::string::npos);
    Write("Probe was severely dented by Ann\n");
    FollowUntil([&] { return Page().find("<td class=name>Probe<td>") != std::string::npos; },
                "a kill among 3,000 names");
    EXPECT_LT(Page().size(), 2'000'000U);
    EXPECT_NE(Page().find("Others: 2970 players ranked below the first 32."), std::string::npos);
}

}  // namespace
}  // namespace ostrel
