// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/win32/drawing.h"

// The system's headers need windows.h first.
// clang-format off
#include <windows.h>
#include <gdiplus.h>
#include <shlwapi.h>
// clang-format on

#include "analysis/win32_text.h"
#include "window/win32/control_ids.h"

namespace ostrel::win32 {
namespace {

// Draws with GDI what the main window shows: its background, its pictures and its owner-drawn
// controls. Load makes the fonts, brushes and pictures that the painting methods then only read,
// so it comes first. SetLook and LookOf keep one table of label looks, which LabelFits and
// DrawLabel search by window handle. DrawItem sorts each request by kind of control, and the text
// of all three kinds ends in DrawLine. PaintBackdrop serves both the window and its transparent
// labels, so the pictures continue unbroken behind them.
int Points(double pointSize) {
    // Pixels at the 96 dots per inch the window's layout is made for.
    return -static_cast<int>(pointSize * 96.0 / 72.0 + 0.5);
}

// Points gives a negative height, which CreateFontW takes as the height of the characters without
// the leading: 8.25 points make 11 pixels, passed as -11. The caller owns the font.
HFONT NewFont(std::string_view name, double pointSize, int weight, BYTE charset) {
    return ::CreateFontW(Points(pointSize), 0, 0, 0, weight, FALSE, FALSE, FALSE, charset,
                         OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         DEFAULT_PITCH | FF_DONTCARE, Widened(name).c_str());
}

void Fill(HDC dc, const RECT& area, Rgb color) {
    const HBRUSH brush = ::CreateSolidBrush(ToColorRef(color));
    ::FillRect(dc, &area, brush);
    ::DeleteObject(brush);
}

// Returns a bitmap the caller owns, or null when the resource or the stream cannot be had;
// PaintBackdrop skips a null one. GDI+ must be running already, which StartUp sees to before it
// creates the window.
HBITMAP LoadPng(HINSTANCE instance, int id) {
    const HRSRC found = ::FindResourceW(instance, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10));
    if (found == nullptr) return nullptr;
    const HGLOBAL loaded = ::LoadResource(instance, found);
    const auto* bytes = static_cast<const BYTE*>(::LockResource(loaded));
    // The stream holds its own copy of the bytes; the resource itself needs no release.
    IStream* stream = ::SHCreateMemStream(bytes, ::SizeofResource(instance, found));
    if (stream == nullptr) return nullptr;
    HBITMAP bitmap = nullptr;
    {
        // The inner block ends image, and with it GDI+'s use of the stream, before the stream is
        // released.
        Gdiplus::Bitmap image(stream);
        // Drawn once onto the window's background, on which the pictures stand, into an
        // opaque bitmap: what is drawn later is a plain copy.
        const int width = static_cast<int>(image.GetWidth());
        const int height = static_cast<int>(image.GetHeight());
        const HDC screen = ::GetDC(nullptr);
        // Compatible with the screen, not with dc: a new memory context holds a monochrome bitmap,
        // and one made to match it would lose the colours.
        bitmap = ::CreateCompatibleBitmap(screen, width, height);
        const HDC dc = ::CreateCompatibleDC(screen);
        ::ReleaseDC(nullptr, screen);
        const HGDIOBJ old = ::SelectObject(dc, bitmap);
        Fill(dc, {0, 0, width, height}, kPalette.ColorFormBack);
        {
            // Its own block finishes the GDI+ drawing before the bitmap is taken out of dc and dc
            // is deleted.
            Gdiplus::Graphics graphics(dc);
            // The explicit size keeps one image pixel to one bitmap pixel; without it GDI+ scales
            // by the resolution stored in the PNG.
            graphics.DrawImage(&image, 0, 0, width, height);
        }
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
    }
    stream->Release();
    return bitmap;
}

// Text in one line of area, in font and color, without prefix characters.
void DrawLine(HDC dc, std::wstring text, RECT area, HFONT font, Rgb color, UINT align) {
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ToColorRef(color));
    const HGDIOBJ old = ::SelectObject(dc, font);
    ::DrawTextW(dc, text.data(), static_cast<int>(text.size()), &area,
                align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    ::SelectObject(dc, old);
}

}  // namespace

COLORREF ToColorRef(Rgb color) {
    return RGB(color.red, color.green, color.blue);
}

std::wstring WindowText(HWND control) {
    // One more for the terminating null, which GetWindowTextW counts in the buffer's size but not
    // in its result. The announced length may be larger than the real one, so the second call's
    // result sets the final size.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring ListText(HWND list, int index, bool combo) {
    const UINT lengthMessage = combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN;
    const UINT textMessage = combo ? CB_GETLBTEXT : LB_GETTEXT;
    const LRESULT length = ::SendMessageW(list, lengthMessage, static_cast<WPARAM>(index), 0);
    // Both list kinds answer a bad index with -1, which gives an empty text here.
    if (length < 0) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    ::SendMessageW(list, textMessage, static_cast<WPARAM>(index),
                   reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

void Drawing::Load(HINSTANCE instance) {
    fonts_.window = NewFont(kWindowFontName, kWindowPointSize, FW_NORMAL, EASTEUROPE_CHARSET);
    fonts_.list = NewFont(kWindowFontName, kListPointSize, FW_NORMAL, EASTEUROPE_CHARSET);
    fonts_.button = NewFont(kWindowFontName, kWindowPointSize, FW_BOLD, EASTEUROPE_CHARSET);
    // A symbol font has to be asked for with the symbol character set, or the system may choose a
    // text font and show a letter for the arrow.
    fonts_.arrow = NewFont(kArrowFontName, kWindowPointSize, FW_NORMAL, SYMBOL_CHARSET);
    formBrush_ = ::CreateSolidBrush(ToColorRef(kPalette.ColorFormBack));
    listBrush_ = ::CreateSolidBrush(ToColorRef(kPalette.ColorListBack));
    pictures_ = {{{LoadPng(instance, OSTREL_KPMOTIV_PNG), kImgKPmotivRect},
                  {LoadPng(instance, OSTREL_TOLMAR_PNG), kImgTolmarRect}}};
}

// Meant for one call per label, as it appends without a search: LookOf would return the first of
// two entries, DrawLabel use the last.
void Drawing::SetLook(HWND label, const LabelLook& look) {
    looks_.emplace_back(label, look);
}

// A label not yet known gets an entry with the default look. The reference points into looks_, so
// it holds only until the next entry is added, and a change made through it repaints nothing by
// itself.
LabelLook& Drawing::LookOf(HWND label) {
    for (auto& [known, look] : looks_) {
        if (known == label) return look;
    }
    looks_.emplace_back(label, LabelLook{kListTextColor, std::nullopt, fonts_.window, DT_LEFT});
    return looks_.back().second;
}

int Drawing::TextWidth(HWND control, HFONT font, std::wstring_view text) {
    const HDC dc = ::GetDC(control);
    const HGDIOBJ old = ::SelectObject(dc, font);
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(control, dc);
    return size.cx;
}

// A label without an entry is measured in the window font, LookOf's default, but no entry is
// added. Text exactly as wide as the label fits.
bool Drawing::LabelFits(HWND label) const {
    HFONT font = fonts_.window;
    for (const auto& [known, look] : looks_) {
        if (known == label) font = look.font;
    }
    RECT area{};
    ::GetClientRect(label, &area);
    return TextWidth(label, font, WindowText(label)) <= area.right - area.left;
}

void Drawing::PaintBackdrop(HDC dc, RECT area) const {
    // Nothing is drawn outside area, as a label's drawing context may reach all of the window.
    Fill(dc, area, kPalette.ColorFormBack);
    const HDC source = ::CreateCompatibleDC(dc);
    for (const Picture& picture : pictures_) {
        const RECT place = {picture.rect.x, picture.rect.y, picture.rect.x + picture.rect.width,
                            picture.rect.y + picture.rect.height};
        RECT part{};
        if (picture.bitmap == nullptr || !::IntersectRect(&part, &place, &area)) continue;
        // Only the overlap is copied. A picture from x 10 to 110 and an area from 50 to 200 share
        // 50 to 110, so the copy starts at column 40 of the bitmap.
        const HGDIOBJ old = ::SelectObject(source, picture.bitmap);
        ::BitBlt(dc, part.left, part.top, part.right - part.left, part.bottom - part.top, source,
                 part.left - place.left, part.top - place.top, SRCCOPY);
        ::SelectObject(source, old);
    }
    ::DeleteDC(source);
}

void Drawing::DrawItem(HWND window, const DRAWITEMSTRUCT& item) const {
    if (item.CtlType == ODT_STATIC) {
        DrawLabel(window, item);
    } else if (item.CtlType == ODT_BUTTON) {
        DrawButton(item);
    } else {
        DrawListItem(item);
    }
}

void Drawing::DrawLabel(HWND window, const DRAWITEMSTRUCT& item) const {
    LabelLook look;
    for (const auto& [label, found] : looks_) {
        if (label == item.hwndItem) look = found;
    }
    const HDC dc = item.hDC;
    const RECT area = item.rcItem;
    if (look.back) {
        Fill(dc, area, *look.back);
    } else {
        // Transparent: draw what the window shows behind the label, moved into its place.
        POINT origin = {0, 0};
        ::MapWindowPoints(item.hwndItem, window, &origin, 1);
        POINT oldOrigin{};
        ::SetViewportOrgEx(dc, -origin.x, -origin.y, &oldOrigin);
        // For a label at (200, 50) the origin is moved by (-200, -50), so the backdrop's point
        // (200, 50) lands on the label's own (0, 0). The old origin is put back before the text,
        // which is placed in the label's coordinates.
        PaintBackdrop(dc, {origin.x + area.left, origin.y + area.top, origin.x + area.right,
                           origin.y + area.bottom});
        ::SetViewportOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
    }
    DrawLine(dc, WindowText(item.hwndItem), area, look.font, look.text, look.align);
}

void Drawing::DrawListItem(const DRAWITEMSTRUCT& item) {
    const bool combo = item.CtlType == ODT_COMBOBOX;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    // The selection in the list colours turned round, as in the Qt window.
    Fill(item.hDC, item.rcItem, selected ? kListTextColor : kPalette.ColorListBack);
    // An item number of -1 stands for no entry, as in an empty list: the background is filled, but
    // there is no text to fetch.
    if (item.itemID == static_cast<UINT>(-1)) return;
    RECT area = item.rcItem;
    area.left += 2;
    // The list's own font, which the drawing context holds.
    DrawLine(item.hDC, ListText(item.hwndItem, static_cast<int>(item.itemID), combo), area,
             static_cast<HFONT>(::GetCurrentObject(item.hDC, OBJ_FONT)),
             selected ? kPalette.ColorListBack : kListTextColor, DT_LEFT);
    // DrawFocusRect inverts pixels, and a second call would remove the frame, so it comes last, on
    // the freshly filled entry.
    if ((item.itemState & ODS_FOCUS) != 0) ::DrawFocusRect(item.hDC, &item.rcItem);
}

// A button as the Qt window colours its buttons: the even stripe's face and the list text,
// framed in the window's background, the face and text a pixel lower while pressed.
void Drawing::DrawButton(const DRAWITEMSTRUCT& item) const {
    RECT area = item.rcItem;
    // The whole button is filled first and the face set in by a pixel on each side, which leaves
    // the frame: 80 by 25 pixels give a face of 78 by 23.
    Fill(item.hDC, area, kPalette.ColorFormBack);
    ::InflateRect(&area, -1, -1);
    Fill(item.hDC, area, kPalette.ColorStripeEven);
    if ((item.itemState & ODS_SELECTED) != 0) ::OffsetRect(&area, 0, 1);
    DrawLine(item.hDC, WindowText(item.hwndItem), area, fonts_.button, kListTextColor, DT_CENTER);
    if ((item.itemState & ODS_FOCUS) != 0) {
        ::InflateRect(&area, -2, -2);
        ::DrawFocusRect(item.hDC, &area);
    }
}

}  // namespace ostrel::win32
