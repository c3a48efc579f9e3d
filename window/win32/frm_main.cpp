// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/win32/frm_main.h"

#include <commctrl.h>
#include <commdlg.h>
#include <gdiplus.h>
#include <shellapi.h>
#include <shlwapi.h>
#include <windowsx.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string_view>
#include <vector>

#include "analysis/analyze.h"
#include "analysis/win32_text.h"
#include "results/results_table.h"
#include "window/logic/drives.h"
#include "window/logic/folder_listing.h"
#include "window/logic/match_report.h"
#include "window/logic/table_export.h"
#include "window/logic/win32_system.h"
#include "window/logic/window_layout.h"
#include "window/logic/window_rules.h"
#include "window/logic/window_texts.h"
#include "window/win32/control_ids.h"

namespace ostrel::win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"OstrelFrmMain";
constexpr auto kLabelRows = static_cast<std::size_t>(kPlayerLimit);
// Posted to open the command line's path once the window shows, and for a click on a file.
constexpr UINT kOpenPathMessage = WM_APP + 1;
constexpr UINT kFilesClickMessage = WM_APP + 2;

COLORREF ToColorRef(Rgb color) {
    return RGB(color.red, color.green, color.blue);
}

int Points(double pointSize) {
    // Pixels at the 96 dots per inch the window's layout is made for.
    return -static_cast<int>(pointSize * 96.0 / 72.0 + 0.5);
}

HFONT NewFont(std::string_view name, double pointSize, int weight, BYTE charset) {
    return ::CreateFontW(Points(pointSize), 0, 0, 0, weight, FALSE, FALSE, FALSE, charset,
                         OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         DEFAULT_PITCH | FF_DONTCARE, Widened(name).c_str());
}

std::wstring WindowText(HWND control) {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring ListText(HWND list, int index, bool combo) {
    const UINT lengthMessage = combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN;
    const UINT textMessage = combo ? CB_GETLBTEXT : LB_GETTEXT;
    const LRESULT length = ::SendMessageW(list, lengthMessage, static_cast<WPARAM>(index), 0);
    if (length < 0) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    ::SendMessageW(list, textMessage, static_cast<WPARAM>(index),
                   reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// The look of a label: colours, font and alignment; no background means transparent.
struct LabelLook {
    Rgb text;
    std::optional<Rgb> back;
    HFONT font = nullptr;
    UINT align = DT_LEFT;
};

// A picture of the window, rendered from its SVG at build time and kept as a PNG resource.
struct Picture {
    HBITMAP bitmap = nullptr;
    ControlRect rect;
};

HBITMAP LoadPng(HINSTANCE instance, int id) {
    const HRSRC found = ::FindResourceW(instance, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10));
    if (found == nullptr) return nullptr;
    const HGLOBAL loaded = ::LoadResource(instance, found);
    const auto* bytes = static_cast<const BYTE*>(::LockResource(loaded));
    IStream* stream = ::SHCreateMemStream(bytes, ::SizeofResource(instance, found));
    if (stream == nullptr) return nullptr;
    HBITMAP bitmap = nullptr;
    {
        Gdiplus::Bitmap image(stream);
        // Drawn once onto the window's background, on which the pictures stand, into an
        // opaque bitmap: what is drawn later is a plain copy.
        const int width = static_cast<int>(image.GetWidth());
        const int height = static_cast<int>(image.GetHeight());
        const HDC screen = ::GetDC(nullptr);
        bitmap = ::CreateCompatibleBitmap(screen, width, height);
        const HDC dc = ::CreateCompatibleDC(screen);
        ::ReleaseDC(nullptr, screen);
        const HGDIOBJ old = ::SelectObject(dc, bitmap);
        const RECT all = {0, 0, width, height};
        const HBRUSH back = ::CreateSolidBrush(ToColorRef(kPalette.ColorFormBack));
        ::FillRect(dc, &all, back);
        ::DeleteObject(back);
        {
            Gdiplus::Graphics graphics(dc);
            graphics.DrawImage(&image, 0, 0, width, height);
        }
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
    }
    stream->Release();
    return bitmap;
}

// Passes messages on as message boxes over the window; a run's are also kept, given kept, for
// the saved table.
class MessageBoxes final : public MessageSink {
  public:
    explicit MessageBoxes(HWND window, std::vector<std::string>* kept = nullptr)
        : window_(window), kept_(kept) {
        if (kept_ != nullptr) kept_->clear();
    }
    void ShowMessage(std::string_view text, std::string_view title, MessageIcon icon) override {
        if (kept_ != nullptr) kept_->emplace_back(text);
        ::MessageBoxW(window_, Widened(text).c_str(), Widened(MessageTitle(title)).c_str(),
                      MB_OK | (icon == MessageIcon::Information ? MB_ICONINFORMATION : 0u));
    }

  private:
    HWND window_;
    std::vector<std::string>* kept_;
};

KeyPress KeyPressOf(const MSG& message) {
    KeyPress press;
    switch (message.wParam) {
        case VK_ESCAPE:
            press.key = Key::Escape;
            break;
        case VK_RETURN:
            press.key = Key::Enter;
            break;
        case VK_F5:
            press.key = Key::F5;
            break;
        case 'C':
            press.key = Key::C;
            break;
        case 'M':
            press.key = Key::M;
            break;
        default:
            break;
    }
    press.autoRepeat = (message.lParam & (1 << 30)) != 0;
    return press;
}

// The wait cursor while it lives.
class BusyCursor {
  public:
    BusyCursor() : old_(::SetCursor(::LoadCursorW(nullptr, IDC_WAIT))) {}
    ~BusyCursor() { ::SetCursor(old_); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

  private:
    HCURSOR old_;
};

// A key still held from before (the Enter that started a run) does not close a message box.
LRESULT CALLBACK MessageFilter(int code, WPARAM wParam, LPARAM lParam) {
    if (code == MSGF_DIALOGBOX) {
        const MSG& message = *reinterpret_cast<const MSG*>(lParam);
        if ((message.message == WM_KEYDOWN || message.message == WM_CHAR) &&
            !MessageBoxTakes(KeyPressOf(message))) {
            return 1;
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// The dialog's filter for one type: "Text (*.txt)" then "*.txt".
std::wstring FilterOf(std::string_view filter) {
    const std::size_t open = filter.find('(');
    const std::size_t close = filter.find(')', open);
    std::string patterns(filter.substr(open + 1, close - open - 1));
    for (char& c : patterns) {
        if (c == ' ') c = ';';
    }
    return Widened(filter) + L'\0' + Widened(patterns) + L'\0';
}

// The suffix a dialog adds for a filter: "html" of "Web pages (*.html *.htm)".
std::wstring FirstSuffixOf(std::string_view filter) {
    const std::size_t start = filter.find("*.") + 2;
    const std::size_t end = filter.find_first_of(" ;)", start);
    return Widened(filter.substr(start, end - start));
}

std::string SystemReason(DWORD error) {
    wchar_t* text = nullptr;
    ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring reason = text != nullptr ? text : L"";
    ::LocalFree(text);
    while (!reason.empty() &&
           (reason.back() == L'\n' || reason.back() == L'\r' || reason.back() == L'.')) {
        reason.pop_back();
    }
    return Narrowed(reason);
}

// A context menu entry's id: its command's number, from 1 (0 is no choice).
UINT MenuId(Command command) {
    return static_cast<UINT>(command) + 1;
}

class FrmMain {
  public:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND Create(HINSTANCE instance, std::string path);
    bool PreviewMessage(const MSG& message);

  private:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    HWND NewControl(const wchar_t* kind, DWORD style, ControlRect rect, int id, HFONT font,
                    std::wstring_view text = {});
    HWND NewLabel(ControlRect rect, int id, LabelLook look, std::wstring_view text = {});
    void SetLabel(HWND label, std::string_view text);
    void Form_Initialize();
    void Form_Load();
    bool Form_KeyDown(const MSG& message);
    void Drives_Change();
    void Dirs_Change();
    void Files_Click();
    void CmdOK_Click();
    void ReadDrives();
    void Refresh();
    bool SetDirsPath(const std::string& folder);
    void SelectDriveOf(const std::string& folder);
    void Analyze(const std::string& path, const std::string& fileName);
    void ShowResults(const std::string& fileName);
    std::string SelectedFile() const;
    bool ResultsShown() const { return ::IsWindowVisible(cmdOK_) != FALSE; }
    View ShownView() const { return ResultsShown() ? View::Results : View::Browse; }
    void OpenPath(const std::string& path);
    void PaintBackdrop(HDC dc, RECT area) const;
    void DrawLabel(const DRAWITEMSTRUCT& item) const;
    void DrawListItem(const DRAWITEMSTRUCT& item) const;
    void DrawButton(const DRAWITEMSTRUCT& item) const;
    bool LabelFits(HWND label) const;
    void AddTooltip(HWND label);
    void ShowContextMenu(POINT at);
    void ShowFilesMenu(POINT at);
    void Do(Command command);
    void CopyTable();
    void SaveTableAs();
    void MatchReport_Click();
    void SaveMatchReport_Click();
    // The match report page of the log the commands read now, with that log's path.
    std::optional<std::string> MatchReportPage(std::string& logPath);
    std::optional<std::wstring> AskSavePath(const std::wstring& filters, std::wstring name,
                                            const std::wstring& defaultSuffix,
                                            std::string_view title, const std::string& folder,
                                            DWORD& filterIndex);
    bool SaveOrSay(const std::string& bytes, const std::wstring& path, SavedThing thing);
    void Say(const std::string& text);

    HINSTANCE instance_ = nullptr;
    HWND window_ = nullptr;
    HWND drives_ = nullptr;
    HWND dirs_ = nullptr;
    HWND files_ = nullptr;
    HWND cmdOK_ = nullptr;
    HWND cmdMatches_ = nullptr;
    HWND lblSipkaDolu_ = nullptr;
    HWND lblText_ = nullptr;
    HWND lblText2_ = nullptr;
    HWND lblIDs_ = nullptr;
    HWND lblInfo_ = nullptr;
    std::array<HWND, kLabelRows> lblHrac_{};
    std::array<HWND, kLabelRows> lblVysledek_{};
    HWND tooltip_ = nullptr;
    std::array<Picture, 2> pictures_{};
    std::vector<std::pair<HWND, LabelLook>> looks_;
    HFONT windowFont_ = nullptr;
    HFONT listFont_ = nullptr;
    HFONT buttonFont_ = nullptr;
    HFONT arrowFont_ = nullptr;
    HBRUSH formBrush_ = nullptr;
    HBRUSH listBrush_ = nullptr;

    WindowsFolderReader reader_;
    std::vector<std::string> drivePaths_;
    std::vector<std::string> dirPaths_;
    std::string dirsPath_;
    std::string startPath_;
    std::wstring tipText_;
    std::string shownFileName_;  // in the results view
    bool loaded_ = false;

    MatchRecord record_;
    std::string logPath_;
    std::vector<std::string> messages_;
};

LRESULT CALLBACK FrmMain::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* form = static_cast<FrmMain*>(create->lpCreateParams);
        form->window_ = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<FrmMain*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (form == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
    return form->Handle(message, wParam, lParam);
}

HWND FrmMain::Create(HINSTANCE instance, std::string path) {
    instance_ = instance;
    startPath_ = std::move(path);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hIcon = static_cast<HICON>(
        ::LoadImageW(instance, MAKEINTRESOURCEW(OSTREL_ICON), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    windowClass.hIconSm = static_cast<HICON>(
        ::LoadImageW(instance, MAKEINTRESOURCEW(OSTREL_ICON), IMAGE_ICON,
                     ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), 0));
    windowClass.lpszClassName = kWindowClass;
    ::RegisterClassExW(&windowClass);

    // A fixed frame with a caption and a close box; the layout's size is the inside of it, as
    // in the Qt window.
    constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    RECT frame = {0, 0, kWindowWidth, kWindowHeight};
    ::AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return ::CreateWindowExW(WS_EX_ACCEPTFILES, kWindowClass, Widened(kCaption).c_str(), kStyle,
                             work.left + (work.right - work.left - width) / 2,
                             work.top + (work.bottom - work.top - height) / 2, width, height,
                             nullptr, nullptr, instance, this);
}

HWND FrmMain::NewControl(const wchar_t* kind, DWORD style, ControlRect rect, int id, HFONT font,
                         std::wstring_view text) {
    const HWND control =
        ::CreateWindowExW(0, kind, std::wstring(text).c_str(), WS_CHILD | style, rect.x, rect.y,
                          rect.width, rect.height, window_,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

HWND FrmMain::NewLabel(ControlRect rect, int id, LabelLook look, std::wstring_view text) {
    const HWND label = NewControl(L"STATIC", SS_OWNERDRAW | SS_NOTIFY, rect, id, look.font, text);
    looks_.emplace_back(label, look);
    return label;
}

void FrmMain::SetLabel(HWND label, std::string_view text) {
    ::SetWindowTextW(label, Widened(text).c_str());
    ::InvalidateRect(label, nullptr, FALSE);
}

void FrmMain::CreateControls() {
    windowFont_ = NewFont(kWindowFontName, kWindowPointSize, FW_NORMAL, EASTEUROPE_CHARSET);
    listFont_ = NewFont(kWindowFontName, kListPointSize, FW_NORMAL, EASTEUROPE_CHARSET);
    buttonFont_ = NewFont(kWindowFontName, kWindowPointSize, FW_BOLD, EASTEUROPE_CHARSET);
    arrowFont_ = NewFont(kArrowFontName, kWindowPointSize, FW_NORMAL, SYMBOL_CHARSET);
    listBrush_ = ::CreateSolidBrush(ToColorRef(kPalette.ColorListBack));

    pictures_ = {{{LoadPng(instance_, OSTREL_KPMOTIV_PNG), kImgKPmotivRect},
                  {LoadPng(instance_, OSTREL_TOLMAR_PNG), kImgTolmarRect}}};

    constexpr DWORD kList = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_NOTIFY |
                            LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT;
    drives_ = NewControl(WC_COMBOBOXW,
                         WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST |
                             CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                         {kDrivesRect.x, kDrivesRect.y, kDrivesRect.width, kDirsRect.height},
                         IdDrives, windowFont_);
    // The closed selector is as high as its place in the layout.
    RECT shown{};
    ::GetWindowRect(drives_, &shown);
    const LRESULT field = ::SendMessageW(drives_, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
    const int frame = (shown.bottom - shown.top) - static_cast<int>(field);
    ::SendMessageW(drives_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1),
                   kDrivesRect.height - (frame > 0 && frame < kDrivesRect.height ? frame : 6));
    dirs_ = NewControl(WC_LISTBOXW, kList, kDirsRect, IdDirs, windowFont_);
    files_ = NewControl(WC_LISTBOXW, kList, kFilesRect, IdFiles, listFont_);

    // Both buttons drawn here, in the colours the Qt window's buttons have.
    cmdOK_ = NewControl(WC_BUTTONW, WS_TABSTOP | BS_OWNERDRAW, kCmdOKRect, IdCmdOK, buttonFont_,
                        Widened(kOkText));
    cmdMatches_ = NewControl(WC_BUTTONW, WS_TABSTOP | BS_OWNERDRAW, kCmdMatchesRect, IdCmdMatches,
                             buttonFont_, Widened(kMatchesText));
    lblSipkaDolu_ = NewLabel(kLblSipkaDoluRect, IdLblSipkaDolu,
                             {kListTextColor, std::nullopt, arrowFont_, DT_LEFT},
                             // A symbol font's characters sit in the symbol area from
                             // U+F000, in Windows' Wingdings and in Wine's alike.
                             std::wstring(1, static_cast<wchar_t>(0xF000 + kArrowSymbolCode)));
    lblText_ = NewLabel(kLblTextRect, IdLblText,
                        {kListTextColor, std::nullopt, windowFont_, DT_LEFT}, Widened(kIdText));
    lblText2_ =
        NewLabel(kLblText2Rect, IdLblText2, {kListTextColor, std::nullopt, windowFont_, DT_RIGHT},
                 Widened(kIdArrowText));
    lblIDs_ =
        NewLabel(kLblIDsRect, IdLblIDs, {kListTextColor, kHeaderBackColor, windowFont_, DT_LEFT});
    AddTooltip(lblIDs_);
    AddTooltip(cmdMatches_);
    for (std::size_t r = 0; r < kLabelRows; ++r) {
        lblHrac_[r] = NewLabel(LblHracRect(r), LblHracId(r),
                               {kListTextColor, kLblHracBackColor, listFont_, DT_LEFT});
        lblVysledek_[r] = NewLabel(LblVysledekRect(r), LblVysledekId(r),
                                   {kListTextColor, LblVysledekBackColor(r), windowFont_, DT_LEFT});
        AddTooltip(lblHrac_[r]);
        AddTooltip(lblVysledek_[r]);
    }
    lblInfo_ =
        NewLabel(kLblInfoRect, IdLblInfo, {kInfoTextColor, std::nullopt, windowFont_, DT_LEFT});
    ::ShowWindow(lblInfo_, SW_SHOW);
}

void FrmMain::AddTooltip(HWND label) {
    if (tooltip_ == nullptr) {
        tooltip_ =
            ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                              WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr, instance_, nullptr);
        ::SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, 4096);  // one line, however long
        ::SendMessageW(tooltip_, WM_SETFONT, reinterpret_cast<WPARAM>(windowFont_), FALSE);
    }
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(label);
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    ::SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

bool FrmMain::LabelFits(HWND label) const {
    const std::wstring text = WindowText(label);
    const HDC dc = ::GetDC(label);
    HFONT font = windowFont_;
    for (const auto& [known, look] : looks_) {
        if (known == label) font = look.font;
    }
    const HGDIOBJ old = ::SelectObject(dc, font);
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(label, dc);
    RECT area{};
    ::GetClientRect(label, &area);
    return size.cx <= area.right - area.left;
}

void FrmMain::PaintBackdrop(HDC dc, RECT area) const {
    // area is in the window's coordinates; what stands behind it there: the window's
    // background and the parts of the pictures inside it. Nothing is drawn outside area, as a
    // label's drawing context may reach all of the window.
    const HBRUSH back = ::CreateSolidBrush(ToColorRef(kPalette.ColorFormBack));
    ::FillRect(dc, &area, back);
    ::DeleteObject(back);
    const HDC source = ::CreateCompatibleDC(dc);
    for (const Picture& picture : pictures_) {
        const RECT place = {picture.rect.x, picture.rect.y, picture.rect.x + picture.rect.width,
                            picture.rect.y + picture.rect.height};
        RECT part{};
        if (picture.bitmap == nullptr || !::IntersectRect(&part, &place, &area)) continue;
        const HGDIOBJ old = ::SelectObject(source, picture.bitmap);
        ::BitBlt(dc, part.left, part.top, part.right - part.left, part.bottom - part.top, source,
                 part.left - place.left, part.top - place.top, SRCCOPY);
        ::SelectObject(source, old);
    }
    ::DeleteDC(source);
}

void FrmMain::DrawLabel(const DRAWITEMSTRUCT& item) const {
    LabelLook look;
    for (const auto& [label, found] : looks_) {
        if (label == item.hwndItem) look = found;
    }
    const HDC dc = item.hDC;
    const RECT area = item.rcItem;
    if (look.back) {
        const HBRUSH back = ::CreateSolidBrush(ToColorRef(*look.back));
        ::FillRect(dc, &area, back);
        ::DeleteObject(back);
    } else {
        // Transparent: draw what the window shows behind the label, moved into its place.
        POINT origin = {0, 0};
        ::MapWindowPoints(item.hwndItem, window_, &origin, 1);
        POINT oldOrigin{};
        ::SetViewportOrgEx(dc, -origin.x, -origin.y, &oldOrigin);
        PaintBackdrop(dc, {origin.x + area.left, origin.y + area.top, origin.x + area.right,
                           origin.y + area.bottom});
        ::SetViewportOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
    }
    std::wstring text = WindowText(item.hwndItem);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ToColorRef(look.text));
    const HGDIOBJ old = ::SelectObject(dc, look.font);
    RECT textArea = area;
    ::DrawTextW(dc, text.data(), static_cast<int>(text.size()), &textArea,
                look.align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    ::SelectObject(dc, old);
}

void FrmMain::DrawListItem(const DRAWITEMSTRUCT& item) const {
    const bool combo = item.CtlType == ODT_COMBOBOX;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    // The selection in the list colours turned round, as in the Qt window.
    const Rgb back = selected ? kListTextColor : kPalette.ColorListBack;
    const Rgb text = selected ? kPalette.ColorListBack : kListTextColor;
    const HBRUSH brush = ::CreateSolidBrush(ToColorRef(back));
    ::FillRect(item.hDC, &item.rcItem, brush);
    ::DeleteObject(brush);
    if (item.itemID == static_cast<UINT>(-1)) return;
    const std::wstring shown = ListText(item.hwndItem, static_cast<int>(item.itemID), combo);
    ::SetBkMode(item.hDC, TRANSPARENT);
    ::SetTextColor(item.hDC, ToColorRef(text));
    RECT area = item.rcItem;
    area.left += 2;
    ::DrawTextW(item.hDC, shown.c_str(), static_cast<int>(shown.size()), &area,
                DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if ((item.itemState & ODS_FOCUS) != 0) ::DrawFocusRect(item.hDC, &item.rcItem);
}

// A button as the Qt window colours its buttons: the even stripe's face and the list text,
// framed in the window's background, the face and text a pixel lower while pressed.
void FrmMain::DrawButton(const DRAWITEMSTRUCT& item) const {
    const HDC dc = item.hDC;
    RECT area = item.rcItem;
    const HBRUSH frame = ::CreateSolidBrush(ToColorRef(kPalette.ColorFormBack));
    ::FillRect(dc, &area, frame);
    ::DeleteObject(frame);
    ::InflateRect(&area, -1, -1);
    const HBRUSH face = ::CreateSolidBrush(ToColorRef(kPalette.ColorStripeEven));
    ::FillRect(dc, &area, face);
    ::DeleteObject(face);
    if ((item.itemState & ODS_SELECTED) != 0) ::OffsetRect(&area, 0, 1);
    std::wstring text = WindowText(item.hwndItem);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ToColorRef(kListTextColor));
    const HGDIOBJ old = ::SelectObject(dc, buttonFont_);
    ::DrawTextW(dc, text.data(), static_cast<int>(text.size()), &area,
                DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    ::SelectObject(dc, old);
    if ((item.itemState & ODS_FOCUS) != 0) {
        ::InflateRect(&area, -2, -2);
        ::DrawFocusRect(dc, &area);
    }
}

LRESULT FrmMain::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            CreateControls();
            Form_Initialize();
            return 0;
        case WM_SHOWWINDOW:
            if (wParam != FALSE && !loaded_) {
                loaded_ = true;
                Form_Load();
                ::PostMessageW(window_, kOpenPathMessage, 0, 0);
            }
            break;
        case kOpenPathMessage:
            if (!startPath_.empty()) OpenPath(startPath_);
            return 0;
        case kFilesClickMessage:
            Files_Click();
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            const HDC dc = ::BeginPaint(window_, &paint);
            PaintBackdrop(dc, paint.rcPaint);
            ::EndPaint(window_, &paint);
            return 0;
        }
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLOREDIT:
            ::SetTextColor(reinterpret_cast<HDC>(wParam), ToColorRef(kListTextColor));
            ::SetBkColor(reinterpret_cast<HDC>(wParam), ToColorRef(kPalette.ColorListBack));
            return reinterpret_cast<LRESULT>(listBrush_);
        case WM_MEASUREITEM: {
            auto& measure = *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            if (measure.CtlID == IdFiles)
                measure.itemHeight = 15;
            else
                measure.itemHeight = 14;
            return TRUE;
        }
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item.CtlType == ODT_STATIC)
                DrawLabel(item);
            else if (item.CtlType == ODT_BUTTON)
                DrawButton(item);
            else
                DrawListItem(item);
            return TRUE;
        }
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            const int code = HIWORD(wParam);
            if (id == IdDrives && code == CBN_SELCHANGE) Drives_Change();
            if (id == IdDirs && code == LBN_DBLCLK) {
                const LRESULT index = ::SendMessageW(dirs_, LB_GETCURSEL, 0, 0);
                if (index >= 0) SetDirsPath(dirPaths_[static_cast<std::size_t>(index)]);
            }
            if (id == IdCmdOK && code == BN_CLICKED) CmdOK_Click();
            if (id == IdCmdMatches && code == BN_CLICKED) MatchReport_Click();
            return 0;
        }
        case WM_NOTIFY: {
            auto& header = *reinterpret_cast<NMHDR*>(lParam);
            if (header.hwndFrom == tooltip_ && header.code == TTN_GETDISPINFOW) {
                auto& info = *reinterpret_cast<NMTTDISPINFOW*>(lParam);
                const auto label = reinterpret_cast<HWND>(header.idFrom);
                // "Matches" names what it opens and its key; a label's text gets a tip only
                // when it does not fit.
                if (label == cmdMatches_) {
                    tipText_ = Widened(MatchesTip());
                } else {
                    tipText_ = LabelFits(label) ? std::wstring() : WindowText(label);
                }
                info.lpszText = tipText_.data();
            }
            return 0;
        }
        case WM_CONTEXTMENU: {
            POINT at = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (ResultsShown()) {
                if (at.x == -1 && at.y == -1) {
                    at = {kLblIDsRect.x, kLblIDsRect.y};
                    ::ClientToScreen(window_, &at);
                }
                ShowContextMenu(at);
            } else if (reinterpret_cast<HWND>(wParam) == files_) {
                ShowFilesMenu(at);
            }
            return 0;
        }
        case WM_DROPFILES: {
            const auto drop = reinterpret_cast<HDROP>(wParam);
            std::wstring path(static_cast<std::size_t>(::DragQueryFileW(drop, 0, nullptr, 0)) + 1,
                              L'\0');
            path.resize(::DragQueryFileW(drop, 0, path.data(), static_cast<UINT>(path.size())));
            ::DragFinish(drop);
            if (!path.empty()) OpenPath(Narrowed(path));
            return 0;
        }
        case WM_CLOSE:
            ::DestroyWindow(window_);
            return 0;
        case WM_DESTROY:
            ::PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return ::DefWindowProcW(window_, message, wParam, lParam);
}

void FrmMain::Form_Initialize() {
    formBrush_ = ::CreateSolidBrush(ToColorRef(kPalette.ColorFormBack));
    ::SetClassLongPtrW(window_, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(formBrush_));
}

void FrmMain::Form_Load() {
    SetLabel(lblInfo_, StartInfoLine());
    ReadDrives();
    std::wstring current(MAX_PATH + 1, L'\0');
    current.resize(::GetCurrentDirectoryW(static_cast<DWORD>(current.size()), current.data()));
    if (!SetDirsPath(Narrowed(current)) && !drivePaths_.empty()) SetDirsPath(drivePaths_.front());
}

bool FrmMain::Form_KeyDown(const MSG& message) {
    if (!ClosesWindow(KeyPressOf(message))) return false;
    ::DestroyWindow(window_);
    return true;
}

void FrmMain::ReadDrives() {
    drivePaths_.clear();
    ::SendMessageW(drives_, CB_RESETCONTENT, 0, 0);
    for (const ListedDrive& drive : ListedWindowsDrives(SystemDrives())) {
        drivePaths_.push_back(drive.path);
        ::SendMessageW(drives_, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(Widened(drive.label).c_str()));
    }
}

void FrmMain::Drives_Change() {
    const LRESULT index = ::SendMessageW(drives_, CB_GETCURSEL, 0, 0);
    // A drive that does not open (no medium, not ready) changes nothing and says nothing.
    if (index < 0 || !SetDirsPath(drivePaths_[static_cast<std::size_t>(index)])) {
        SelectDriveOf(dirsPath_);
    }
}

bool FrmMain::SetDirsPath(const std::string& folder) {
    if (!reader_.Opens(folder)) return false;
    const auto entries = reader_.Read(folder);
    if (!entries) return false;
    ::SendMessageW(dirs_, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(dirs_, LB_RESETCONTENT, 0, 0);
    dirPaths_.clear();
    constexpr std::size_t kIndentSpaces = 2;
    const std::vector<std::string> ancestors = FoldersDownTo(folder, kPathSeparator);
    auto add = [this](std::size_t level, std::string_view name, std::string path) {
        const std::wstring shown = std::wstring(level * kIndentSpaces, L' ') + Widened(name);
        ::SendMessageW(dirs_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
        dirPaths_.push_back(std::move(path));
    };
    for (std::size_t level = 0; level < ancestors.size(); ++level) {
        const std::string& ancestor = ancestors[level];
        add(level, level == 0 ? std::string_view(ancestor) : FileNameOf(ancestor), ancestor);
    }
    ::SendMessageW(dirs_, LB_SETCURSEL, ancestors.size() - 1, 0);
    const std::string prefix = folder.ends_with(kPathSeparator) ? folder : folder + kPathSeparator;
    for (const std::string& name : ListedFolders(*entries)) {
        add(ancestors.size(), name, prefix + name);
    }
    ::SendMessageW(dirs_, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(dirs_, nullptr, TRUE);
    dirsPath_ = folder;
    SelectDriveOf(folder);
    Dirs_Change();
    return true;
}

void FrmMain::SelectDriveOf(const std::string& folder) {
    const std::size_t drive = DriveHolding(folder, drivePaths_);
    ::SendMessageW(
        drives_, CB_SETCURSEL,
        drive < drivePaths_.size() ? static_cast<WPARAM>(drive) : static_cast<WPARAM>(-1), 0);
}

void FrmMain::Dirs_Change() {
    ::SendMessageW(files_, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(files_, LB_RESETCONTENT, 0, 0);
    if (const auto entries = reader_.Read(dirsPath_)) {
        for (const std::string& name : ListedFiles(*entries)) {
            ::SendMessageW(files_, LB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(Widened(name).c_str()));
        }
    }
    ::SendMessageW(files_, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(files_, nullptr, TRUE);
}

std::string FrmMain::SelectedFile() const {
    const LRESULT index = ::SendMessageW(files_, LB_GETCURSEL, 0, 0);
    return index < 0 ? std::string() : Narrowed(ListText(files_, static_cast<int>(index), false));
}

void FrmMain::Files_Click() {
    const std::string name = SelectedFile();
    if (name.empty()) return;
    Analyze(AnalysisPath(dirsPath_, name), name);
}

void FrmMain::Analyze(const std::string& path, const std::string& fileName) {
    logPath_ = path;
    MessageBoxes messages(window_, &messages_);
    {
        const BusyCursor busy;
        AnalyzeLog(logPath_, record_, messages);
    }
    const View view = ViewAfterRun(record_);
    if (view == View::Results) {
        ShowResults(fileName);
    } else if (ResultsShown()) {
        CmdOK_Click();  // the log shown, read again, has no table any more
    }
    MessageBoxes user(window_);
    const BusyCursor busy;
    TellOfMatchReport(logPath_, messages_.size(), view, user);
}

void FrmMain::ShowResults(const std::string& fileName) {
    const ResultsTable table = BuildResultsTable(record_);
    const std::size_t rows = ShownRows(record_);
    for (const HWND list : {drives_, dirs_, files_}) ::ShowWindow(list, SW_HIDE);
    SetLabel(lblInfo_, ResultsInfoLine(fileName));
    shownFileName_ = fileName;
    ::ShowWindow(cmdOK_, SW_SHOW);
    ::ShowWindow(cmdMatches_, SW_SHOW);
    ::ShowWindow(lblSipkaDolu_, SW_SHOW);
    for (auto& [label, look] : looks_) {
        for (std::size_t r = 0; r < rows; ++r) {
            if (label == lblHrac_[r]) {
                look.text = table.TextColor;
                look.back = table.PlayerLabels[r].background;
            }
            if (label == lblVysledek_[r]) look.back = table.ScoreRows[r].background;
        }
        if (label == lblIDs_) look.text = table.TextColor;
    }
    for (std::size_t r = 0; r < kLabelRows; ++r) {
        if (r < rows) SetLabel(lblHrac_[r], table.PlayerLabels[r].text);
        ::ShowWindow(lblHrac_[r], r < rows ? SW_SHOW : SW_HIDE);
    }
    SetLabel(lblIDs_, table.ColumnHeader);
    for (const HWND label : {lblIDs_, lblText_, lblText2_}) ::ShowWindow(label, SW_SHOW);
    for (std::size_t r = 0; r < kLabelRows; ++r) {
        if (r < rows) SetLabel(lblVysledek_[r], table.ScoreRows[r].text);
        ::ShowWindow(lblVysledek_[r], r < rows ? SW_SHOW : SW_HIDE);
    }
    ::SetFocus(cmdOK_);
}

void FrmMain::CmdOK_Click() {
    for (const HWND list : {drives_, dirs_, files_}) ::ShowWindow(list, SW_SHOW);
    for (std::size_t r = 0; r < kLabelRows; ++r) {
        ::ShowWindow(lblHrac_[r], SW_HIDE);
        ::ShowWindow(lblVysledek_[r], SW_HIDE);
    }
    for (const HWND control : {lblIDs_, lblText_, lblText2_, cmdOK_, cmdMatches_}) {
        ::ShowWindow(control, SW_HIDE);
    }
    SetLabel(lblInfo_, ResultsInfoLine(SelectedFile()));
    ::ShowWindow(lblSipkaDolu_, SW_HIDE);
    ::SetFocus(files_);
}

void FrmMain::Refresh() {
    if (ResultsShown()) {
        Analyze(logPath_, shownFileName_);
        return;
    }
    const std::string selected = SelectedFile();
    ReadDrives();
    const std::string folder = FolderToRefresh(dirsPath_, kPathSeparator, reader_);
    if (folder.empty() || !SetDirsPath(folder)) SelectDriveOf(dirsPath_);
    if (selected.empty()) return;
    const LRESULT index = ::SendMessageW(files_, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(Widened(selected).c_str()));
    if (index >= 0) ::SendMessageW(files_, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void FrmMain::OpenPath(const std::string& path) {
    // A log dropped on the results view is opened as if "O.K." had been pressed first.
    if (ResultsShown()) CmdOK_Click();
    const std::wstring wide = Widened(path);
    std::wstring full(::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr) + 1, L'\0');
    full.resize(
        ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr));
    const std::string absolute = Narrowed(full);
    if (reader_.Opens(absolute)) {
        SetDirsPath(absolute);
        return;
    }
    const std::string name(FileNameOf(absolute));
    std::string folder = absolute.substr(0, absolute.size() - name.size());
    // "C:\" keeps its separator; any other folder loses it.
    if (folder.size() > 3 && folder.ends_with(kPathSeparator)) folder.pop_back();
    if (SetDirsPath(folder)) {
        const LRESULT index = ::SendMessageW(files_, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>(Widened(name).c_str()));
        if (index >= 0) {
            ::SendMessageW(files_, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
            Files_Click();
            return;
        }
    }
    // Not in the list (another name pattern, or a folder that cannot be listed): analysed as
    // named.
    Analyze(absolute, name);
}

// The commands of the shown view that have a menu entry, each with its key after a tab.
void FrmMain::ShowContextMenu(POINT at) {
    const View view = ShownView();
    const HMENU menu = ::CreatePopupMenu();
    for (const CommandRow& row : kCommands) {
        if (row.text.empty() || !Offered(row.command, view)) continue;
        const std::string key = KeyName(row.key);
        const std::string entry =
            key.empty() ? std::string(row.text) : std::string(row.text) + '\t' + key;
        ::AppendMenuW(menu, MF_STRING, MenuId(row.command), Widened(entry).c_str());
    }
    const BOOL chosen =
        ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, window_, nullptr);
    ::DestroyMenu(menu);
    for (const CommandRow& row : kCommands) {
        if (chosen > 0 && static_cast<UINT>(chosen) == MenuId(row.command)) Do(row.command);
    }
}

// Browsing, the menu is about the file under the pointer, which it selects without a run; from
// the keyboard (at is -1, -1), about the selected file, next to it.
void FrmMain::ShowFilesMenu(POINT at) {
    LRESULT index = -1;
    if (at.x == -1 && at.y == -1) {
        index = ::SendMessageW(files_, LB_GETCURSEL, 0, 0);
        RECT item{};
        if (index < 0 || ::SendMessageW(files_, LB_GETITEMRECT, static_cast<WPARAM>(index),
                                        reinterpret_cast<LPARAM>(&item)) == LB_ERR) {
            return;
        }
        at = {item.left, item.bottom};
        ::ClientToScreen(files_, &at);
    } else {
        POINT inside = at;
        ::ScreenToClient(files_, &inside);
        const LRESULT hit =
            ::SendMessageW(files_, LB_ITEMFROMPOINT, 0, MAKELPARAM(inside.x, inside.y));
        if (HIWORD(hit) != 0) return;
        index = LOWORD(hit);
        ::SendMessageW(files_, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
    ShowContextMenu(at);
}

void FrmMain::Do(Command command) {
    switch (command) {
        case Command::CopyTable:
            CopyTable();
            break;
        case Command::SaveTable:
            SaveTableAs();
            break;
        case Command::MatchReport:
            MatchReport_Click();
            break;
        case Command::SaveMatchReport:
            SaveMatchReport_Click();
            break;
        case Command::Refresh:
            Refresh();
            break;
    }
}

void FrmMain::CopyTable() {
    const std::wstring text = Widened(CopiedTable(record_, ClipboardLineEnds::CrLf));
    if (!::OpenClipboard(window_)) return;
    ::EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        std::memcpy(::GlobalLock(memory), text.c_str(), bytes);
        ::GlobalUnlock(memory);
        if (::SetClipboardData(CF_UNICODETEXT, memory) == nullptr) ::GlobalFree(memory);
    }
    ::CloseClipboard();
}

std::optional<std::wstring> FrmMain::AskSavePath(const std::wstring& filters, std::wstring name,
                                                 const std::wstring& defaultSuffix,
                                                 std::string_view title, const std::string& folder,
                                                 DWORD& filterIndex) {
    name.resize(std::max<std::size_t>(name.size() + 1, 32768), L'\0');
    const std::wstring wideTitle = Widened(title);
    const std::wstring wideFolder = Widened(folder);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = window_;
    dialog.lpstrFilter = filters.c_str();
    dialog.nFilterIndex = filterIndex;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.lpstrInitialDir = wideFolder.c_str();
    dialog.lpstrTitle = wideTitle.c_str();
    dialog.lpstrDefExt = defaultSuffix.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    if (!::GetSaveFileNameW(&dialog)) return std::nullopt;
    filterIndex = dialog.nFilterIndex;
    name.resize(std::wcslen(name.c_str()));
    return name;
}

bool FrmMain::SaveOrSay(const std::string& bytes, const std::wstring& path, SavedThing thing) {
    // Written beside the target and moved over it, so that the file is whole or unchanged.
    const std::wstring part = path + L".part";
    const HANDLE file = ::CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    bool saved =
        file != INVALID_HANDLE_VALUE &&
        ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size();
    DWORD error = ::GetLastError();
    if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
    if (saved) {
        saved = ::MoveFileExW(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
        error = ::GetLastError();
    }
    if (!saved) {
        ::DeleteFileW(part.c_str());
        Say(CannotSaveMessage(thing, Narrowed(path), SystemReason(error)));
    }
    return saved;
}

void FrmMain::Say(const std::string& text) {
    MessageBoxes(window_).ShowMessage(text, {}, MessageIcon::Information);
}

void FrmMain::SaveTableAs() {
    std::wstring filters;
    for (const SavedType& type : kSavedTypes) filters += FilterOf(type.filter);
    DWORD index = 1;
    const auto path =
        AskSavePath(filters, Widened(SavedTableName(logPath_)), Widened(kSavedTypes[0].suffix),
                    kSaveTableTitle, dirsPath_, index);
    if (!path) return;
    const SavedType& type =
        index >= 1 && index <= kSavedTypes.size() ? kSavedTypes[index - 1] : kSavedTypes[0];
    SaveOrSay(SavedTable(type, record_, logPath_, messages_), *path, SavedThing::Table);
}

std::optional<std::string> FrmMain::MatchReportPage(std::string& logPath) {
    logPath = MatchReportLog(ShownView(), logPath_, dirsPath_, SelectedFile());
    if (logPath.empty()) return std::nullopt;
    MessageBoxes messages(window_);
    const BusyCursor busy;
    return ostrel::MatchReportPage(logPath, messages);
}

void FrmMain::MatchReport_Click() {
    std::string logPath;
    const auto page = MatchReportPage(logPath);
    if (!page) return;
    std::wstring folder(MAX_PATH + 1, L'\0');
    folder.resize(::GetTempPathW(static_cast<DWORD>(folder.size()), folder.data()));
    const std::wstring path = folder + Widened(MatchReportFileName(logPath));
    if (!SaveOrSay(*page, path, SavedThing::MatchReport)) return;
    const auto opened = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(window_, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (opened <= 32) Say(NoBrowserMessage(Narrowed(path)));
}

void FrmMain::SaveMatchReport_Click() {
    std::string logPath;
    const auto page = MatchReportPage(logPath);
    if (!page) return;
    // Offered beside the log, as in the Qt window.
    const std::string logFolder = logPath.substr(0, logPath.size() - FileNameOf(logPath).size());
    DWORD index = 1;
    const auto path =
        AskSavePath(FilterOf(kMatchReportFilter), Widened(MatchReportFileName(logPath)),
                    FirstSuffixOf(kMatchReportFilter), kSaveMatchReportTitle, logFolder, index);
    if (path) SaveOrSay(*page, *path, SavedThing::MatchReport);
}

// Key preview: the window sees every key press before the focused control does.
bool FrmMain::PreviewMessage(const MSG& message) {
    if (message.message == WM_LBUTTONUP && message.hwnd == files_) {
        // A click on an entry of Files, once the list has selected it.
        const LRESULT hit = ::SendMessageW(files_, LB_ITEMFROMPOINT, 0, message.lParam);
        if (HIWORD(hit) == 0) ::PostMessageW(window_, kFilesClickMessage, 0, 0);
        return false;
    }
    if (message.message != WM_KEYDOWN) return false;
    // An open drop-down takes its own keys: Escape closes it, not the window.
    if (::SendMessageW(drives_, CB_GETDROPPEDSTATE, 0, 0) != FALSE) return false;
    if (Form_KeyDown(message)) return true;
    const KeyPress press = KeyPressOf(message);
    if (message.hwnd == files_ && press.key == Key::Enter) {
        switch (FilesKeyDown(press, !SelectedFile().empty())) {
            case FilesKeyAction::Run:
                Files_Click();
                return true;
            case FilesKeyAction::Swallow:
                return true;
            case FilesKeyAction::PassOn:
                return false;
        }
    }
    // Enter presses the focused button, once however long it is held: the dialog manager
    // presses only buttons of the standard kind.
    if ((message.hwnd == cmdOK_ || message.hwnd == cmdMatches_) && press.key == Key::Enter) {
        if (!press.autoRepeat) ::SendMessageW(message.hwnd, BM_CLICK, 0, 0);
        return true;
    }
    if (message.hwnd == dirs_ && press.key == Key::Enter) {
        const LRESULT index = ::SendMessageW(dirs_, LB_GETCURSEL, 0, 0);
        if (index >= 0) SetDirsPath(dirPaths_[static_cast<std::size_t>(index)]);
        return true;
    }
    // The commands' keys in the view shown; a held key does its command once.
    const std::optional<Command> command =
        CommandForKey({press.key, ::GetKeyState(VK_CONTROL) < 0}, ShownView());
    if (!command) return false;
    if (!press.autoRepeat) Do(*command);
    return true;
}

FrmMain form;

}  // namespace

HWND StartUp(HINSTANCE instance, const std::string& path) {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&controls);
    static ULONG_PTR gdiplus = 0;
    const Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&gdiplus, &input, nullptr);
    ::SetWindowsHookExW(WH_MSGFILTER, MessageFilter, nullptr, ::GetCurrentThreadId());
    const HWND window = form.Create(instance, path);
    ::ShowWindow(window, SW_SHOW);
    ::UpdateWindow(window);
    return window;
}

int RunMessageLoop(HWND window) {
    MSG message{};
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (form.PreviewMessage(message)) continue;
        if (::IsWindow(window) && ::IsDialogMessageW(window, &message)) continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

}  // namespace ostrel::win32
