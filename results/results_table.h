// SPDX-License-Identifier: GPL-3.0-or-later
// The results view as texts and colours: one label per player, a column header, and one score
// row per player with how often that player fragged each opponent, the total, frags and
// suicides.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "analysis/match_record.h"
#include "results/palette.h"

namespace ostrel {

struct ResultsLabel {
    std::string text;  // UTF-8
    Rgb background;
};

struct ResultsTable {
    std::vector<ResultsLabel> PlayerLabels;  // row r shows player r + 1
    std::string ColumnHeader;
    std::vector<ResultsLabel> ScoreRows;
    Rgb TextColor;  // of the player labels and the column header
};

// Leading zeros to at least two or three digits; every digit of a larger number is kept, and a
// negative number keeps its sign in front of the padded digits (-2 -> "-002").
std::string FormatTwoDigits(Counter value);
std::string FormatThreeDigits(Counter value);

// For each player number o, how many of player's frags hit o (element 0 stays 0).
std::array<Counter, kPlayerSlots> CountVictims(const MatchRecord& record, int player);

// Builds the table for players 1..PlayerCount; only meaningful when HasResults(record).
ResultsTable BuildResultsTable(const MatchRecord& record);

}  // namespace ostrel
