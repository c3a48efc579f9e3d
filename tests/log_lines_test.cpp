// SPDX-License-Identifier: GPL-3.0-or-later
// The match statistics' line buffer fed bytes in any pieces: the lines it hands out, the bytes
// it holds, and the memory it takes.
#include "match/log_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "support/param_name.h"

namespace ostrel::match {
namespace {

using Lines = std::vector<std::string>;

// Collects the lines handed out, reading the slack after each as the word-at-a-time readers do.
struct Collect {
    Lines* lines;
    void operator()(std::string_view line) const {
        char last = 0;
        for (std::size_t i = 0; i < kReadSlack; ++i) last ^= line.data()[line.size() + i];
        static_cast<void>(last);
        lines->emplace_back(line);
    }
};

// Feeds buffer the bytes of text as far as each split point, then the rest, cutting after
// every write, and finishes. Room() never offers more than the memory bound allows.
Lines Feed(LineBuffer& buffer, std::size_t chunk, std::string_view text,
           const std::vector<std::size_t>& splits) {
    Lines lines;
    std::size_t done = 0;
    std::vector<std::size_t> ends = splits;
    ends.push_back(text.size());
    for (const std::size_t end : ends) {
        while (done < end) {
            const std::span<char> room = buffer.Room();
            EXPECT_LE(room.size(), std::max(chunk, 2 * kLongestLine));
            const std::size_t bytes = std::min(room.size(), end - done);
            std::memcpy(room.data(), text.data() + done, bytes);
            buffer.Filled(bytes);
            buffer.Cut(Collect{&lines});
            done += bytes;
        }
    }
    buffer.Finish(Collect{&lines});
    return lines;
}

Lines Feed(std::size_t chunk, std::string_view text, const std::vector<std::size_t>& splits) {
    LineBuffer buffer(chunk);
    return Feed(buffer, chunk, text, splits);
}

struct LineCase {
    std::string name;
    std::string text;
    Lines expected;
};

std::ostream& operator<<(std::ostream& out, const LineCase& c) {
    return out << c.name;
}

std::vector<LineCase> LineCases() {
    const std::string longest(kLongestLine, 'x');
    const std::string too_long(kLongestLine + 1, 'y');
    return {
        {"EachEndEndsALine", "a\nb\r\nc\rd\n\re\r\r\nf\n", {"a", "b", "c", "d", "e", "f"}},
        {"OnlyEmptyLines", "\r\n\n\r\r\n\n", {}},
        {"RestWithoutAnEnd", "a\r\nbc", {"a", "bc"}},
        {"RestAfterALoneCr", "a\rb", {"a", "b"}},
        {"LongestLine", "a\n" + longest + "\r\nb", {"a", longest, "b"}},
        {"LongestLineLast", "a\r\n" + longest, {"a", longest}},
        {"OneByteTooLong", "a\n" + too_long + "\r\nb\n", {"a", "b"}},
        {"OneByteTooLongLast", "a\n" + too_long, {"a"}},
        {"ManyTimesTooLong",
         "a\r" + std::string(3 * kLongestLine + 5, 'g') + "\nh\r\ni",
         {"a", "h", "i"}},
        {"TooLongThenLongest", too_long + "\n" + longest + "\n", {longest}},
    };
}

class LineBufferTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineBufferTest, PiecesOfAnySizeCutTheLinesOfOneFeed) {
    const LineCase& c = GetParam();
    EXPECT_EQ(Feed(kChunk, c.text, {}), c.expected);
    // Buffers smaller and larger than a line, fed in pieces smaller and larger than the buffer.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{64}, kLongestLine,
                                    kLongestLine + 1, kChunk}) {
        for (const std::size_t piece : {1U, 2U, 63U, 64U, 65U, 4096U, 4097U}) {
            std::vector<std::size_t> splits;
            for (std::size_t at = piece; at < c.text.size(); at += piece) splits.push_back(at);
            EXPECT_EQ(Feed(chunk, c.text, splits), c.expected)
                << "chunk " << chunk << ", pieces of " << piece;
        }
    }
}

TEST_P(LineBufferTest, AnyOneOrTwoSplitPointsCutTheSameLines) {
    const LineCase& c = GetParam();
    const std::size_t size = c.text.size();
    for (std::size_t first = 0; first <= size; ++first) {
        ASSERT_EQ(Feed(kChunk, c.text, {first}), c.expected) << "split at " << first;
        // Every pair of split points of the short texts; a long text's lines are long, and its
        // single splits cut each of them at every byte.
        if (size > 64) continue;
        for (std::size_t second = first; second <= size; ++second) {
            ASSERT_EQ(Feed(1, c.text, {first, second}), c.expected)
                << "split at " << first << " and " << second;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, LineBufferTest, ::testing::ValuesIn(LineCases()),
                         testing::ByCaseName{});

TEST(LineBufferTest, HoldsAnUnendedLineUntilItsEndOrTheFinish) {
    LineBuffer buffer(16);
    Lines lines;
    const auto fill = [&](std::string_view text) {
        const std::span<char> room = buffer.Room();
        ASSERT_GE(room.size(), text.size());
        std::memcpy(room.data(), text.data(), text.size());
        buffer.Filled(text.size());
        buffer.Cut(Collect{&lines});
    };
    fill("a\r\nb");
    EXPECT_EQ(lines, Lines{"a"});
    fill("c");
    EXPECT_EQ(lines, Lines{"a"});
    fill("\r\nd");
    EXPECT_EQ(lines, (Lines{"a", "bc"}));
    buffer.Finish(Collect{&lines});
    EXPECT_EQ(lines, (Lines{"a", "bc", "d"}));

    // After the finish, and after a clear, nothing of the text before is held: neither an
    // unended line nor a line too long to be an event.
    lines.clear();
    fill("e\n");
    EXPECT_EQ(lines, Lines{"e"});
    lines.clear();
    fill("x");
    buffer.Clear();
    fill("f\n");
    EXPECT_EQ(lines, Lines{"f"});
    lines.clear();
    const std::string too_long(kLongestLine + 1, 'z');
    for (std::size_t at = 0; at < too_long.size(); at += 16) fill(too_long.substr(at, 16));
    buffer.Clear();
    fill("g\n");
    EXPECT_EQ(lines, Lines{"g"});
}

}  // namespace
}  // namespace ostrel::match
