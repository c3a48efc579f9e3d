// SPDX-License-Identifier: GPL-3.0-or-later
// How the Windows window draws: its fonts, its pictures (PNG resources rendered from the SVG
// drawings at build time), the window's background, and the controls it draws itself (the
// labels, the buttons and the entries of the lists) in the colours of the Qt window.
#pragma once

#include <windows.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "results/palette.h"
#include "window/logic/window_layout.h"

namespace ostrel::win32 {

COLORREF ToColorRef(Rgb color);

struct Fonts {
    HFONT window = nullptr;  // Tahoma 8.25 pt: the window and most labels
    HFONT list = nullptr;    // Tahoma 9 pt: the file list and the player labels
    HFONT button = nullptr;  // bold: "O.K." and "Matches"
    HFONT arrow = nullptr;   // Wingdings: LblSipkaDolu
};

// The look of a label: colours, font and alignment; no background means transparent.
struct LabelLook {
    Rgb text;
    std::optional<Rgb> back;
    HFONT font = nullptr;
    UINT align = DT_LEFT;
};

class Drawing {
  public:
    // The fonts, the pictures and the brushes; before any control is made.
    void Load(HINSTANCE instance);

    const Fonts& fonts() const { return fonts_; }
    // The lists' background, for their own painting.
    HBRUSH ListBrush() const { return listBrush_; }
    HBRUSH FormBrush() const { return formBrush_; }

    // The look a label is drawn in, kept from when it is made.
    void SetLook(HWND label, const LabelLook& look);
    LabelLook& LookOf(HWND label);

    // Paints area (in the window's coordinates) as the window shows it behind its controls: the
    // background and the parts of the pictures inside it.
    void PaintBackdrop(HDC dc, RECT area) const;
    // Draws an owner-drawn control: a label, a button, or an entry of a list.
    void DrawItem(HWND window, const DRAWITEMSTRUCT& item) const;
    // The width in pixels of text in font.
    static int TextWidth(HWND control, HFONT font, std::wstring_view text);
    // Whether the label's whole text fits inside it.
    bool LabelFits(HWND label) const;

  private:
    struct Picture {
        HBITMAP bitmap = nullptr;
        ControlRect rect;
    };

    void DrawLabel(HWND window, const DRAWITEMSTRUCT& item) const;
    void DrawButton(const DRAWITEMSTRUCT& item) const;
    static void DrawListItem(const DRAWITEMSTRUCT& item);

    Fonts fonts_;
    std::array<Picture, 2> pictures_{};
    HBRUSH formBrush_ = nullptr;
    HBRUSH listBrush_ = nullptr;
    std::vector<std::pair<HWND, LabelLook>> looks_;
};

// A control's text.
std::wstring WindowText(HWND control);
// The text of entry index of a list box, or of a combo box's list.
std::wstring ListText(HWND list, int index, bool combo);

}  // namespace ostrel::win32
