// SPDX-License-Identifier: GPL-3.0-or-later
// The control ids of the Windows window, by the names of its controls, and of its pictures'
// resources: the window, its resource script and the test helper that reads it back share them.
#pragma once

#define OSTREL_ICON 1
#define OSTREL_KPMOTIV_PNG 10
#define OSTREL_TOLMAR_PNG 11

#ifndef RC_INVOKED
#include <cstddef>

namespace ostrel::win32 {

enum ControlId : int {
    IdDrives = 1001,
    IdDirs,
    IdFiles,
    IdCmdOK,
    IdLblSipkaDolu,
    IdLblText,
    IdLblText2,
    IdLblIDs,
    IdLblInfo,
    IdCmdMatches,
    IdLblHrac0 = 1100,      // LblHrac(r) is IdLblHrac0 + r
    IdLblVysledek0 = 1200,  // LblVysledek(r) is IdLblVysledek0 + r
};

constexpr int LblHracId(std::size_t row) {
    return IdLblHrac0 + static_cast<int>(row);
}
constexpr int LblVysledekId(std::size_t row) {
    return IdLblVysledek0 + static_cast<int>(row);
}

}  // namespace ostrel::win32
#endif
