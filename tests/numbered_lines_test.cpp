// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/engine/numbered_lines.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <string>
#include <vector>

#include "support/param_name.h"

namespace ostrel {
namespace {

// What numbering left: each numbered line as "number:text", with a "^" before the text where
// a dropped LF came first, and where it stopped.
struct Numbering {
    std::vector<std::string> lines;
    // Offset in the text of the first line left unnumbered. It counts from the start of the text,
    // not from the position where numbering began.
    std::uint64_t stop = 0;
    bool ok = true;
};

// Runs one numbering over text and flattens the outcome into strings that a test can compare at
// once. The line ends are detected from the text itself, so the same helper serves the CR LF cases
// and the LF ones, where no "^" appears.
Numbering Number(const std::string& text, std::size_t chunk, std::uint64_t start,
                 const NumberingLimits& limits, bool cancelled = false) {
    MemorySource source(text);
    NumberedLines numbered;
    const std::atomic<bool> cancel{cancelled};
    const LineEnds ends = DetectLineEnds(text);
    numbered.Number(source, chunk, ends, start, kNoLimit, limits, cancel);
    Numbering result{{}, numbered.stop(), numbered.ok()};
    // An entry packs two things into 16 bits: the number of the distinct line, and whether a LF
    // was dropped before it. Two entries can therefore differ and still share a number, as "0:Al"
    // and "0:^Al" do.
    for (const std::uint16_t entry : numbered.lines()) {
        const std::uint32_t number = NumberedLines::NumberOf(entry);
        const NumberedLines::Line line = numbered.Distinct(number);
        const bool dropped = NumberedLines::DroppedLineFeed(entry) != 0;
        // The text is copied by its length, because source and numbered both end with this call
        // while the result lives on.
        result.lines.push_back(std::to_string(number) + ":" + (dropped ? "^" : "") +
                               std::string(line.text, line.length));
    }
    return result;
}

// All four limits are plain integers set by position, so swapped arguments would still compile.
// The cases set the limit under test low and the others to 99, so that only one of them can stop
// the run.
NumberingLimits Limits(std::uint64_t lines, std::uint32_t distinct, std::size_t longest,
                       std::size_t bytes) {
    return {lines, distinct, longest, bytes};
}

struct NumberingCase {
    const char* name;
    std::string text;
    // Decides how much is left alone at the end: 1024 takes in all 27 bytes of kLog as one region,
    // so nothing is numbered.
    std::size_t chunk;
    std::uint64_t start;
    NumberingLimits limits;
    std::vector<std::string> lines;
    // In CR LF text this falls on the LF after the last numbered line's CR, such as 7 in kLog,
    // after "Al\r\nBo\r".
    std::uint64_t stop;
    // GoogleTest prints a failing parameter through this; without it the struct would be shown as
    // raw bytes.
    friend void PrintTo(const NumberingCase& c, std::ostream* os) { *os << c.name; }
};

class NumberingTest : public ::testing::TestWithParam<NumberingCase> {};

TEST_P(NumberingTest, NumbersTheLinesUpToWhereItMustStop) {
    const NumberingCase& c = GetParam();
    const Numbering numbering = Number(c.text, c.chunk, c.start, c.limits);
    // Reaching a limit or an empty line is an ordinary stop, not a failure.
    EXPECT_TRUE(numbering.ok);
    EXPECT_EQ(numbering.lines, c.lines);
    EXPECT_EQ(numbering.stop, c.stop);
}

// Lines start at 0, 3, 7, 12, 16 and 20; each but the first begins with the LF of a CR LF.
const std::string kLog = "Al\r\nBo\r\n\nAl\r\nCy\r\nAl\r\nlast\r\n";
// Lines start at 0, 3, 7, 11 and 15. The long tail keeps Cy out of the last region, so a stop at
// 11 comes from the limit.
const std::string kRepeats = "Al\r\nBo\r\nAl\r\nCy\r\n" + std::string(40, 'x');

// Length is measured after the LF is dropped: with a longest line of 2, "^Bo" passes and "^\nAl",
// three bytes, stops the run at 7. In the last case the five lines take 65, 65, 66, 66 and 65
// bytes with their CR, which gives the stop at 327.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberingTest,
    ::testing::Values(
        // With chunks of 8 bytes, the last region read holds the last line, which is left alone.
        NumberingCase{"AlikeLinesShareANumber",
                      kLog,
                      8,
                      0,
                      NumberingLimits{},
                      {"0:Al", "1:^Bo", "2:^\nAl", "3:^Cy", "0:^Al"},
                      20},
        NumberingCase{
            "FromALineStartOn", kLog, 8, 7, NumberingLimits{}, {"0:^\nAl", "1:^Cy", "2:^Al"}, 20},
        NumberingCase{"OneRegionIsAllLast", kLog, 1024, 0, NumberingLimits{}, {}, 0},
        NumberingCase{"StopsAtAnEmptyLine",
                      "Al\r\nBo\r\r\nAl\r\n" + std::string(40, 'x'),
                      8,
                      0,
                      NumberingLimits{},
                      {"0:Al", "1:^Bo"},
                      7},
        // Not empty: the LF is dropped, and nothing is left of the line.
        NumberingCase{"ALineOfItsDroppedLfAlone",
                      "Al\r\nBo\r\n\r\nAl\r\n" + std::string(40, 'x'),
                      8,
                      0,
                      NumberingLimits{},
                      {"0:Al", "1:^Bo", "2:^", "0:^Al"},
                      13},
        NumberingCase{
            "StopsAtALineTooLong", kLog, 8, 0, Limits(99, 99, 2, 99), {"0:Al", "1:^Bo"}, 7},
        NumberingCase{
            "StopsAtTheLineLimit", kLog, 8, 0, Limits(2, 99, 99, 99), {"0:Al", "1:^Bo"}, 7},
        NumberingCase{"StopsAtTheDistinctLimit",
                      kRepeats,
                      8,
                      0,
                      Limits(99, 2, 99, 99),
                      {"0:Al", "1:^Bo", "0:^Al"},
                      11},
        // Al and Bo are kept in four bytes each, Cy would need four more.
        NumberingCase{"StopsAtTheByteLimit",
                      kRepeats,
                      8,
                      0,
                      Limits(99, 99, 99, 9),
                      {"0:Al", "1:^Bo", "0:^Al"},
                      11},
        NumberingCase{"LfEndedLines",
                      "Al\nBo\nAl\n\nAl\n" + std::string(40, 'x'),
                      4,
                      0,
                      NumberingLimits{},
                      {"0:Al", "1:Bo", "0:Al", "2:", "0:Al"},
                      13},
        // Alike but for the 64th byte, where one comparison of 64 bytes ends.
        NumberingCase{"LinesAlikeButForTheirLastByte",
                      std::string(63, 'a') + "b\r" + std::string(63, 'a') + "c\r" +
                          std::string(64, 'a') + "b\r" + std::string(64, 'a') + "c\r" +
                          std::string(63, 'a') + "b\r" + std::string(100, 'x'),
                      70,
                      0,
                      NumberingLimits{},
                      {"0:" + std::string(63, 'a') + "b", "1:" + std::string(63, 'a') + "c",
                       "2:" + std::string(64, 'a') + "b", "3:" + std::string(64, 'a') + "c",
                       "0:" + std::string(63, 'a') + "b"},
                      327}),
    testing::ByCaseName());

TEST(Numbering, DoesNothingOnceCancelled) {
    // The flag is set before numbering begins, and the start is 3 so that a stop left at zero
    // would show.
    const Numbering numbering = Number(kLog, 8, 3, NumberingLimits{}, true);
    EXPECT_TRUE(numbering.lines.empty());
    EXPECT_EQ(numbering.stop, 3u);
}

class FailingSource final : public TextSource {
  public:
    bool ReadAt(std::uint64_t, char*, std::size_t, std::size_t&) override { return false; }
};

// A run that is all last region also leaves no lines and a stop equal to its start, so ok() alone
// tells a failed read from that.
TEST(Numbering, ReportsASourceThatFails) {
    FailingSource source;
    NumberedLines numbered;
    const std::atomic<bool> cancel{false};
    // The line ends are given outright, as there is no text to detect them from.
    numbered.Number(source, 8, LineEnds::CarriageReturn, 4, kNoLimit, NumberingLimits{}, cancel);
    EXPECT_FALSE(numbered.ok());
    EXPECT_TRUE(numbered.lines().empty());
    EXPECT_EQ(numbered.stop(), 4u);
}

}  // namespace
}  // namespace ostrel
