// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "analysis/engine/run.h"
#include "support/logs.h"
#include "support/message_recorder.h"
#include "support/param_name.h"
#include "support/reference_analysis.h"

namespace ostrel {
namespace {

using testing::CrLfLog;

const std::string kLog = CrLfLog({"Alice entered the game", "Bob entered the game",
                                  "Bob was mortally wounded by Alice", "Bob cratered"});

// A log file that misbehaves: it fails after some reads, or loses its end after the first pass.
class TroubledSource final : public TextSource {
  public:
    TroubledSource(std::string text, int reads_before_failure, std::size_t later_size)
        : text_(std::move(text)), reads_left_(reads_before_failure), later_size_(later_size) {}

    bool ReadAt(std::uint64_t offset, char* to, std::size_t size, std::size_t& got) override {
        if (reads_left_-- == 0) return false;
        // Once the whole text has been read, the file is cut short, as a log rotated by
        // truncation would be.
        if (offset >= text_.size()) text_.resize(later_size_);
        return MemorySource(text_).ReadAt(offset, to, size, got);
    }

  private:
    std::string text_;
    int reads_left_;
    std::size_t later_size_;
};

struct TroubleCase {
    const char* name;
    int reads_before_failure;
    std::size_t later_size;
    friend void PrintTo(const TroubleCase& c, std::ostream* os) { *os << c.name; }
};

class SourceTroubleTest : public ::testing::TestWithParam<TroubleCase> {};

// Without numbering, so that the recount reads its lines again. Where it goes through numbered
// lines instead, a file cut short in between is caught by AnalyzeLog, which compares the file's
// size and times after the run.
TEST_P(SourceTroubleTest, EndsTheRunWithoutAMessage) {
    TroubledSource source(kLog, GetParam().reads_before_failure, GetParam().later_size);
    MatchRecord record;
    RunOptions options{8, FilterKernel::Best};
    options.limits.lines = 0;
    const RunEnd end = RunAnalysis(source, record, options);
    EXPECT_EQ(end, RunEnd::SourceTrouble);
    testing::MessageRecorder messages;
    ShowRunEnd(end, record, messages);
    EXPECT_TRUE(messages.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Sources, SourceTroubleTest,
                         ::testing::Values(TroubleCase{"FailsAtOnce", 0, kLog.size()},
                                           TroubleCase{"FailsInTheFirstPass", 5, kLog.size()},
                                           TroubleCase{"CutShortAfterTheFirstPass", 1000, 30}),
                         testing::ByCaseName());

TEST(RunAnalysis, ASourceThatStaysTheSameGivesTheTable) {
    TroubledSource source(kLog, 1000, kLog.size());
    MatchRecord record;
    EXPECT_EQ(RunAnalysis(source, record, RunOptions{8, FilterKernel::Best}), RunEnd::Table);
    EXPECT_EQ(record.Frags[1], 1);
    EXPECT_EQ(record.Suicides[2], 1);
}

// Logs whose first chunk holds no CR are read with LF ends at once; a CR after it means CR ends
// for the whole log, whether the run read on to it or stopped before it.
struct LineEndCase {
    const char* name;
    std::string log;
};

std::string LfLines(int count, std::string_view line) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += line;
        text += '\n';
    }
    return text;
}

// Far past the first chunk, and past the size from which a log is cut in two.
const std::string kLfPart =
    "A entered the game\nB entered the game\n" + LfLines(700000, "A was minced by B's rocket");

class LineEndTest : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(LineEndTest, GivesTheReferenceOutcome) {
    const std::string& log = GetParam().log;
    EXPECT_EQ(testing::DescribeDifference(testing::ReferenceRun(log), testing::ProductionRun(log)),
              "");
}

INSTANTIATE_TEST_SUITE_P(Logs, LineEndTest,
                         ::testing::Values(LineEndCase{"LfOnly", kLfPart + "B cratered\n"},
                                           LineEndCase{"CrAfterTheFirstChunk",
                                                       kLfPart + "C cratered\r\nA bows to B\r\n"},
                                           LineEndCase{"CrAfterAnEarlyStop",
                                                       "\n" + kLfPart +
                                                           "A entered the game\r\nA cratered\r\n"}),
                         testing::ByCaseName());

}  // namespace
}  // namespace ostrel
