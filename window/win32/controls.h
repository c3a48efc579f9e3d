// SPDX-License-Identifier: GPL-3.0-or-later
// The controls of the Windows window by their names, made at the places of the shared layout,
// and what they show: the two views, the info line, the lists' entries and the tooltips.
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/match_record.h"
#include "results/results_table.h"
#include "window/logic/drives.h"
#include "window/logic/folder_listing.h"
#include "window/logic/window_texts.h"
#include "window/win32/drawing.h"

namespace ostrel::win32 {

class Controls {
  public:
    // Makes every control of window, each hidden or shown as at start (the browse view).
    void Create(HWND window, HINSTANCE instance, Drawing& drawing);

    void ShowBrowseView();
    void ShowResultsView(const ResultsTable& table);
    void ShowInfoLine(const InfoLine& line);
    // The width of text in LblInfo's font.
    int InfoLineWidth(std::string_view text) const;
    // The text of a tooltip over control: the whole text of a label that does not fit (or the
    // info line's tip), what "Matches" opens; empty for none. Kept until the next call.
    const wchar_t* TipOf(HWND control);

    // The lists' entries. Dirs and Drives keep the folder each entry opens.
    void ListDirs(const DirsListing& listing);
    void ListFiles(const std::vector<std::string>& names);
    void ListDrives(const std::vector<ListedDrive>& drives);
    // The folder of the entry of Dirs or Drives at index (from a selection); empty for none.
    std::string DirsPathAt(LRESULT index) const;
    std::string DrivesPathAt(LRESULT index) const;
    const std::vector<std::string>& DrivePaths() const { return drivePaths_; }
    void SelectDrive(std::size_t index);
    // Selects the file of that name in Files; false when it is not listed.
    bool SelectFile(std::string_view name);
    // The name of the file selected in Files; empty when none is.
    std::string SelectedFile() const;

    HWND drives = nullptr;
    HWND dirs = nullptr;
    HWND files = nullptr;
    HWND cmdOK = nullptr;
    HWND cmdMatches = nullptr;
    HWND lblSipkaDolu = nullptr;
    HWND lblText = nullptr;
    HWND lblText2 = nullptr;
    HWND lblIDs = nullptr;
    HWND lblInfo = nullptr;
    std::array<HWND, kPlayerLimit> lblHrac{};
    std::array<HWND, kPlayerLimit> lblVysledek{};
    HWND tooltip = nullptr;

  private:
    HWND NewControl(const wchar_t* kind, DWORD style, ControlRect rect, int id, HFONT font,
                    std::wstring_view text = {});
    HWND NewLabel(ControlRect rect, int id, const LabelLook& look, std::wstring_view text = {});
    void AddTooltip(HWND control);

    HWND window_ = nullptr;
    HINSTANCE instance_ = nullptr;
    Drawing* drawing_ = nullptr;
    std::vector<std::string> dirPaths_;
    std::vector<std::string> drivePaths_;
    std::wstring infoTip_;
    std::wstring tipText_;
};

}  // namespace ostrel::win32
