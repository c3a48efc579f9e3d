// The program's five colours, shared by the results table and the window.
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

}  // namespace ostrel
