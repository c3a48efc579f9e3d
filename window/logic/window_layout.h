// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's fixed layout: its size, where each control stands (pixels inside the
// window), the height of the lists' entries where a front end sets it, the colours the controls
// have of their own, and the sizes of the window's fonts.
#pragma once

#include <cstddef>
#include <string_view>

#include "results/palette.h"

namespace ostrel {

struct ControlRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

inline constexpr int kWindowWidth = 699;
inline constexpr int kWindowHeight = 448;

inline constexpr ControlRect kDrivesRect = {32, 32, 249, 22};
inline constexpr ControlRect kDirsRect = {32, 64, 249, 326};
inline constexpr ControlRect kFilesRect = {288, 32, 193, 356};
inline constexpr ControlRect kCmdOKRect = {624, 416, 57, 25};
// The results view's button to the match report, as "O.K." is drawn: in the header line,
// between "ID " (ending at 49) and "ID ->" (from 112), above the first row (from 32), where it
// covers no control and no picture.
inline constexpr ControlRect kCmdMatchesRect = {52, 4, 57, 25};
inline constexpr ControlRect kLblSipkaDoluRect = {16, 8, 17, 17};
inline constexpr ControlRect kLblTextRect = {32, 8, 17, 17};
inline constexpr ControlRect kLblText2Rect = {112, 8, 33, 17};
inline constexpr ControlRect kLblIDsRect = {152, 7, 533, 17};
inline constexpr ControlRect kLblInfoRect = {16, 418, 601, 17};
inline constexpr ControlRect kImgKPmotivRect = {468, 132, 228, 311};
inline constexpr ControlRect kImgTolmarRect = {528, 8, 160, 60};

// Row r of LblHrac and LblVysledek stands 24 pixels below row r - 1.
constexpr ControlRect LblHracRect(std::size_t row) {
    return {16, 32 + 24 * static_cast<int>(row), 130, 17};
}
constexpr ControlRect LblVysledekRect(std::size_t row) {
    return {152, 32 + 24 * static_cast<int>(row), 533, 17};
}

// The height of an entry of Files, and of Dirs and Drives, where the front end draws them
// itself (Qt's lists take theirs from the font).
inline constexpr int kFilesItemHeight = 15;
inline constexpr int kListItemHeight = 14;

// The text of LblInfo.
inline constexpr Rgb kInfoTextColor = {255, 255, 255};
// The labels' own backgrounds, which the table's stripes replace whenever a row is shown.
inline constexpr Rgb kLblHracBackColor = {0, 0, 64};
constexpr Rgb LblVysledekBackColor(std::size_t row) {
    return row % 2 == 0 ? Rgb{0, 128, 128} : Rgb{0, 64, 64};
}

// The fonts by name, as Windows has them.
inline constexpr std::string_view kWindowFontName = "Tahoma";
inline constexpr std::string_view kArrowFontName = "Wingdings";
// Tahoma at these sizes: the window and most labels; the file list and the player labels.
inline constexpr double kWindowPointSize = 8.25;
inline constexpr double kListPointSize = 9.0;
// LblSipkaDolu's downward arrow: this character of Wingdings, at the window's size.
inline constexpr unsigned kArrowSymbolCode = 0xE2;

}  // namespace ostrel
