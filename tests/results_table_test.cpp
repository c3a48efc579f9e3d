// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/results_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel {
namespace {

// Checks the results table's strings and colours, together with the number padding and the
// counting of victims. Most tests build a MatchRecord by hand through Record, with no log, and
// compare what BuildResultsTable makes of it. Players are numbered from 1 in the record, while the
// table's lists start at 0: player 16 is ScoreRows[15].
TEST(NumberFormats, PadWithZerosAndKeepEveryDigitAndTheSign) {
    // The width is a minimum and counts digits without the sign: -2 becomes -02 and -002, while
    // 1234 is never cut.
    const struct {
        Counter value;
        const char* two;
        const char* three;
    } cases[] = {
        {0, "00", "000"},    {1, "01", "001"},          {7, "07", "007"},
        {16, "16", "016"},   {123, "123", "123"},       {1234, "1234", "1234"},
        {-2, "-02", "-002"}, {-1234, "-1234", "-1234"}, {100000, "100000", "100000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatTwoDigits(c.value), c.two) << c.value;
        EXPECT_EQ(FormatThreeDigits(c.value), c.three) << c.value;
    }
}

// Players with frags given as victim lists, and suicides.
MatchRecord Record(const std::vector<std::string>& names,
                   const std::vector<std::vector<PlayerNumber>>& victims,
                   const std::vector<Counter>& suicides) {
    MatchRecord record;
    record.MaxPlayers = kPlayerLimit;
    record.PlayerCount = static_cast<int>(names.size());
    // The three lists need an entry for each player, as the names alone set the length of the
    // loop.
    for (std::size_t i = 0; i < names.size(); ++i) {
        record.PlayerNames[i + 1] = names[i];
        // Place 0 is a filler, so that the n-th frag's victim stands at index n: {2, 2, 1} is
        // stored as {0, 2, 2, 1}.
        record.FragVictims[i + 1] = {0};
        record.FragVictims[i + 1].insert(record.FragVictims[i + 1].end(), victims[i].begin(),
                                         victims[i].end());
        record.Frags[i + 1] = static_cast<Counter>(victims[i].size());
        record.Suicides[i + 1] = suicides[i];
    }
    return record;
}

TEST(ResultsTable, OverviewMatch) {
    const ResultsTable table = BuildResultsTable(Record({"Alice", "Bob"}, {{2}, {1}}, {0, 1}));
    ASSERT_EQ(table.PlayerLabels.size(), 2u);
    EXPECT_EQ(table.PlayerLabels[0].text, " 01.) Alice");
    EXPECT_EQ(table.PlayerLabels[1].text, " 02.) Bob");
    EXPECT_EQ(table.ColumnHeader, " 001 | 002 |     T       F  /  S");
    ASSERT_EQ(table.ScoreRows.size(), 2u);
    EXPECT_EQ(table.ScoreRows[0].text, " 000 | 001 |    001  001/000");
    // Bob's total is 1 frag less 1 suicide. The suicide shows after the slash, not in his own
    // column, which stays 000.
    EXPECT_EQ(table.ScoreRows[1].text, " 001 | 000 |    000  001/001");
}

TEST(ResultsTable, StripesAlternateAndTextUsesThePaletteColour) {
    const ResultsTable table = BuildResultsTable(Record({"A", "B", "C"}, {{}, {}, {}}, {0, 0, 0}));
    EXPECT_EQ(table.TextColor, (Rgb{250, 255, 255}));
    const Rgb even{110, 90, 20};
    const Rgb odd{105, 85, 20};
    for (std::size_t r = 0; r < 3; ++r) {
        // Rows count from 0, so the first player has the even colour. A label and its score row
        // must share a stripe to read as one line.
        const Rgb stripe = r % 2 == 0 ? even : odd;
        EXPECT_EQ(table.PlayerLabels[r].background, stripe) << r;
        EXPECT_EQ(table.ScoreRows[r].background, stripe) << r;
    }
}

TEST(ResultsTable, OnePlayerHasASingleCell) {
    const ResultsTable table = BuildResultsTable(Record({"Solo"}, {{}}, {0}));
    EXPECT_EQ(table.ColumnHeader, " 001 |     T       F  /  S");
    EXPECT_EQ(table.ScoreRows[0].text, " 000 |    000  000/000");
}

TEST(ResultsTable, NegativeTotalAndOwnColumn) {
    // Two frag record entries name the player himself; they count in his own column.
    const ResultsTable table = BuildResultsTable(Record({"A", "B"}, {{1, 1}, {}}, {5, 0}));
    // The total is 2 - 5 = -3. The sign comes on top of the three digits, so this row is one
    // character longer than one with a positive total.
    EXPECT_EQ(table.ScoreRows[0].text, " 002 | 000 |    -003  002/005");
}

TEST(ResultsTable, SixteenPlayersNumberedInTwoAndThreeDigits) {
    std::vector<std::string> names;
    std::vector<std::vector<PlayerNumber>> victims(16);
    for (int i = 1; i <= 16; ++i) names.push_back("P" + std::to_string(i));
    // Player 16 frags player 1 once and has two entries naming himself: 001 in the first column,
    // 002 in the last, and a total of 3.
    victims[15] = {1, 16, 16};
    const ResultsTable table = BuildResultsTable(Record(names, victims, std::vector<Counter>(16)));
    EXPECT_EQ(table.PlayerLabels[9].text, " 10.) P10");
    EXPECT_EQ(table.PlayerLabels[15].text, " 16.) P16");
    std::string header = " ";
    for (int o = 1; o <= 16; ++o) header += FormatThreeDigits(o) + " | ";
    // The last separator ends in a space, which with these four makes the five before the T.
    EXPECT_EQ(table.ColumnHeader, header + "    T       F  /  S");
    EXPECT_EQ(table.ScoreRows[15].text,
              " 001 | 000 | 000 | 000 | 000 | 000 | 000 | 000 | 000 | 000 | 000 | 000 | 000 | "
              "000 | 000 | 002 |    003  003/000");
}

TEST(ResultsTable, NamesAreDecodedForDisplay) {
    // One byte a letter: F8 must come out as ř and ED as í, in UTF-8. Read as Latin-1, F8 would be
    // ø.
    const ResultsTable table = BuildResultsTable(Record({"Ji\xf8\xed"}, {{}}, {0}));
    EXPECT_EQ(table.PlayerLabels[0].text, " 01.) Jiří");
}

TEST(CountVictims, CountsOnlyOrdinalsOneToFrags) {
    MatchRecord record = Record({"A", "B"}, {{2, 2, 1}, {}}, {0, 0});
    record.Frags[1] = 2;  // the third entry is not part of this run
    const auto counts = CountVictims(record, 1);
    // The counts are indexed by player number. Entries 1 and 2 both name player 2; the entry for
    // player 1 lies past Frags and must not count.
    EXPECT_EQ(counts[1], 0);
    EXPECT_EQ(counts[2], 2);
}

}  // namespace
}  // namespace ostrel
