// SPDX-License-Identifier: GPL-3.0-or-later
// The program's colours: the five of the results table and the window, and the two fixed
// colours of the window's controls that the match report page takes up too.
#pragma once

#include <cstdint>

namespace ostrel {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Palette {
    Rgb ColorStripeEven;
    Rgb ColorStripeOdd;
    Rgb ColorText;
    Rgb ColorListBack;
    Rgb ColorFormBack;
};

inline constexpr Palette kPalette = {
    .ColorStripeEven = {110, 90, 20},
    .ColorStripeOdd = {105, 85, 20},
    .ColorText = {250, 255, 255},
    .ColorListBack = {105, 85, 20},
    .ColorFormBack = {43, 18, 0},
};

// The text of the lists and of the labels that the results table does not colour.
inline constexpr Rgb kListTextColor = {255, 255, 192};
// The background of the table's header row.
inline constexpr Rgb kHeaderBackColor = {64, 64, 0};

}  // namespace ostrel
