// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/results_table.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "results/name_decoding.h"

namespace ostrel {

namespace {

// Turns a match record into the texts and stripe colours of the results table. BuildResultsTable
// writes the header, then in one pass a label and a score row for each player, so that both lists
// stay in step and share a stripe. CountVictims supplies the numbers per opponent, and
// FormatPadded the digits. Columns line up with the header for values of three characters; a
// longer one widens its own row.
std::string FormatPadded(Counter value, int digits) {
    char buffer[32];
    // %0*lld counts the sign in the width, so the padding is applied to the magnitude.
    const int length = value < 0 ? std::snprintf(buffer, sizeof buffer, "-%0*lld", digits,
                                                 -static_cast<long long>(value))
                                 : std::snprintf(buffer, sizeof buffer, "%0*lld", digits,
                                                 static_cast<long long>(value));
    // A long long has at most 19 digits and the callers ask for two or three, so the text fits the
    // buffer and length is its true size.
    return std::string(buffer, static_cast<std::size_t>(length));
}

Rgb StripeFor(int row) {
    return row % 2 == 0 ? kPalette.ColorStripeEven : kPalette.ColorStripeOdd;
}

}  // namespace

std::string FormatTwoDigits(Counter value) {
    return FormatPadded(value, 2);
}
std::string FormatThreeDigits(Counter value) {
    return FormatPadded(value, 3);
}

std::array<Counter, kPlayerSlots> CountVictims(const MatchRecord& record, int player) {
    std::array<Counter, kPlayerSlots> counts{};
    const auto slot = static_cast<std::size_t>(player);
    const auto& victims = record.FragVictims[slot];
    // Ordinals 1..Frags; element 0 is not an ordinal.
    const std::size_t last =
        std::min(static_cast<std::size_t>(std::max<Counter>(record.Frags[slot], 0)),
                 victims.empty() ? 0 : victims.size() - 1);
    // The limit is the smaller of Frags and the last index held: 5 frags with a list of 4 elements
    // reads 1..3. A negative count becomes 0 before the cast, which would otherwise make it huge.
    for (std::size_t k = 1; k <= last; ++k) {
        if (victims[k] < kPlayerSlots) ++counts[victims[k]];
    }
    return counts;
}

ResultsTable BuildResultsTable(const MatchRecord& record) {
    // Must stay below kPlayerSlots, because the numbers 1..n index the counts from CountVictims
    // directly.
    const int n = record.PlayerCount;
    ResultsTable table;
    table.TextColor = kPalette.ColorText;

    table.ColumnHeader.push_back(' ');
    for (int o = 1; o <= n; ++o) {
        table.ColumnHeader += FormatThreeDigits(o);
        table.ColumnHeader += " | ";
    }
    table.ColumnHeader += "    T       F  /  S";

    for (int row = 0; row < n; ++row) {
        const int p = row + 1;
        const auto slot = static_cast<std::size_t>(p);
        std::string label = " ";
        label += FormatTwoDigits(p);
        label += ".) ";
        label += DecodeName(record.PlayerNames[slot]);
        table.PlayerLabels.push_back({std::move(label), StripeFor(row)});

        const auto victims = CountVictims(record, p);
        std::string score = " ";
        for (int o = 1; o <= n; ++o) {
            score += FormatThreeDigits(victims[static_cast<std::size_t>(o)]);
            score += " | ";
        }
        score += "   ";
        // Can be negative: 1 frag and 3 suicides show as -002, then 001/003.
        score += FormatThreeDigits(record.Frags[slot] - record.Suicides[slot]);
        score += "  ";
        score += FormatThreeDigits(record.Frags[slot]);
        score += "/";
        score += FormatThreeDigits(record.Suicides[slot]);
        table.ScoreRows.push_back({std::move(score), StripeFor(row)});
    }
    return table;
}

}  // namespace ostrel
