// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/line_memo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace ostrel {
namespace {

using Memo = LineMemo<std::uint32_t, 64, 4>;

// A line with the read slack that the memo's comparison takes.
struct Line {
    explicit Line(const std::string& text) : bytes(text + std::string(kLineReach, '\0')) {
        length = text.size();
        hash = LineHash(bytes.data(), length);
    }
    const std::uint32_t* Find(Memo& memo) const { return memo.Find(bytes.data(), length, hash); }
    void Insert(Memo& memo, std::uint32_t value) const {
        memo.Insert(bytes.data(), length, hash, value);
    }
    std::string bytes;
    std::size_t length;
    std::uint64_t hash;
};

// A memo past the lookups of a short log, which it keeps nothing for.
Memo Warm() {
    Memo memo;
    const Line other("Bugsy cratered.");
    for (int i = 0; i < 1 << 14; ++i) other.Find(memo);
    return memo;
}

TEST(LineMemo, KeepsNothingForAShortLog) {
    Memo memo;
    const Line line("Nikki was minced by Bugsy's rocket");
    line.Insert(memo, 7);
    EXPECT_EQ(line.Find(memo), nullptr);
}

TEST(LineMemo, FindsALineByItsBytesOnly) {
    Memo memo = Warm();
    const Line line("Nikki was minced by Bugsy's rocket");
    line.Insert(memo, 7);
    ASSERT_NE(line.Find(memo), nullptr);
    EXPECT_EQ(*line.Find(memo), 7u);
    // The same length, another byte; and the same bytes, one shorter.
    EXPECT_EQ(Line("Nikki was minced by Bugsy's rockex").Find(memo), nullptr);
    EXPECT_EQ(Line("Nikki was minced by Bugsy's rocke").Find(memo), nullptr);
}

// After Clear a line of the old generation is not found, though its slot is still there, and
// the line can be kept anew.
TEST(LineMemo, ClearForgetsWhatWasKept) {
    Memo memo = Warm();
    const Line line("Nikki was minced by Bugsy's rocket");
    line.Insert(memo, 7);
    memo.Clear();
    EXPECT_EQ(line.Find(memo), nullptr);
    line.Insert(memo, 9);
    ASSERT_NE(line.Find(memo), nullptr);
    EXPECT_EQ(*line.Find(memo), 9u);
}

TEST(LineMemo, KeepsLinesUpToItsLongest) {
    Memo memo = Warm();
    const Line longest(std::string(Memo::kLongestLine, 'a'));
    const Line longer(std::string(Memo::kLongestLine + 1, 'a'));
    const Line empty("");
    longest.Insert(memo, 1);
    longer.Insert(memo, 2);
    empty.Insert(memo, 3);
    EXPECT_NE(longest.Find(memo), nullptr);
    EXPECT_EQ(longer.Find(memo), nullptr);
    EXPECT_EQ(empty.Find(memo), nullptr);
}

// Where fewer than a quarter of the lookups find their line, the memo gives itself up.
TEST(LineMemo, GivesUpWhereLinesHardlyRepeat) {
    Memo memo = Warm();
    const Line line("Nikki was minced by Bugsy's rocket");
    line.Insert(memo, 7);
    const Line other("Bugsy cratered.");
    for (int i = 0; i < 3 << 14; ++i) other.Find(memo);
    EXPECT_FALSE(memo.enabled());
    EXPECT_EQ(line.Find(memo), nullptr);
}

TEST(LineMemo, StaysWhereLinesRepeat) {
    Memo memo = Warm();
    const Line line("Nikki was minced by Bugsy's rocket");
    line.Insert(memo, 7);
    for (int i = 0; i < 3 << 14; ++i) line.Find(memo);
    EXPECT_TRUE(memo.enabled());
    EXPECT_NE(line.Find(memo), nullptr);
}

}  // namespace
}  // namespace ostrel
