// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/line_cutter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/random.h"

namespace ostrel {
namespace {

using testing::Random;

// A text of a few kinds of bytes, rich in CR, LF and their pairs.
std::string RandomText(Random& random, std::size_t size) {
    static const std::vector<char> kBytes = {'a', 'b', '\r', '\n', '\r', '\n', ' '};
    std::string text;
    for (std::size_t i = 0; i < size; ++i) text += random.Pick(kBytes);
    return text;
}

// A line as cut; an empty line is only where it starts.
struct Cut {
    Found found;
    std::size_t start, text, end;
    bool operator==(const Cut&) const = default;
};

Cut CutOf(Found found, std::size_t start, const LineSpan& span) {
    if (found == Found::EmptyLine) return {found, start, start, start};
    return {found, span.start, span.text, span.end};
}

std::vector<Cut> ByLocate(const LineCutter& cutter) {
    std::vector<Cut> cuts;
    LineSpan span;
    for (std::size_t at = 0;;) {
        const Found found = cutter.Locate(at, span);
        if (found == Found::Nothing) break;
        cuts.push_back(CutOf(found, at, span));
        if (found == Found::EmptyLine) break;
        at = span.end + 1;
    }
    return cuts;
}

std::vector<Cut> ByForEachLine(const LineCutter& cutter) {
    std::vector<Cut> cuts;
    cutter.ForEachLine([&](Found found, const LineSpan& span) {
        cuts.push_back(CutOf(found, span.start, span));
        return found != Found::EmptyLine;
    });
    return cuts;
}

// Cutting a region from its terminator masks finds exactly the lines that looking for each
// line's end one after the other finds, empty lines and dropped LFs included.
TEST(LineCutter, ForEachLineCutsAsLocateDoes) {
    Random random(7);
    for (int round = 0; round < 3000; ++round) {
        const LineEnds ends = round % 2 == 0 ? LineEnds::CarriageReturn : LineEnds::LineFeedOnly;
        std::string text = RandomText(random, random.Below(300));
        text += Terminator(ends);  // a region that is not the last ends after a terminator
        const std::size_t size = text.size();
        text.append(kReadSlack, 'p');
        // At offset 0, an LF-only log has its own rule for the first line.
        const Region region{text.data(), size, round % 3 == 0 ? 0u : 1000u, false};
        LineCutter cutter(ends);
        cutter.Start(region);
        ASSERT_EQ(ByForEachLine(cutter), ByLocate(cutter)) << "round " << round;
    }
}

// Reads all of text through one reader and checks its regions.
std::string ReadAll(const std::string& text, std::vector<char>& buffer, std::size_t chunk,
                    std::uint64_t limit, bool limit_is_line_start) {
    MemorySource source(text);
    ChunkReader reader(source, buffer, chunk, kCR, 0, limit, limit_is_line_start);
    std::string seen;
    Region region;
    bool final_seen = false;
    while (reader.Next(region)) {
        EXPECT_FALSE(final_seen) << "a region after the last";
        EXPECT_EQ(region.offset, seen.size());
        seen.append(region.text, region.end);
        if (region.final) {
            final_seen = true;
        } else if (region.end > 0) {
            EXPECT_EQ(region.text[region.end - 1], kCR) << "a region ends after a terminator";
        }
    }
    EXPECT_TRUE(reader.ok());
    EXPECT_NE(final_seen, limit_is_line_start);
    return seen;
}

TEST(ChunkReader, HandsOutTheWholeTextInRegionsOfWholeLines) {
    const std::string text = "Al\r\nBo\r\n" + std::string(100, 'x') + "\r\nCy\r\nend";
    std::vector<char> buffer;
    for (const std::size_t chunk : {1u, 3u, 8u, 64u, 1024u}) {
        EXPECT_EQ(ReadAll(text, buffer, chunk, kNoLimit, false), text) << "chunk " << chunk;
    }
}

// Where the limit is a line start, the text before it is whole lines and none of them is the
// text's last; otherwise the limit is the text's end.
TEST(ChunkReader, StopsAtALimit) {
    const std::string text = "Al\r\nBo\r\nCy\r\nDo\r\n";  // lines start at 0, 3, 7, 11 and 15
    std::vector<char> buffer;
    for (const std::size_t chunk : {1u, 5u, 64u}) {
        EXPECT_EQ(ReadAll(text, buffer, chunk, 7, true), "Al\r\nBo\r") << "chunk " << chunk;
        EXPECT_EQ(ReadAll(text, buffer, chunk, 7, false), "Al\r\nBo\r") << "chunk " << chunk;
    }
}

}  // namespace
}  // namespace ostrel
