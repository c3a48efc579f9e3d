// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/win32/controls.h"

// The system's headers need windows.h first.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include "analysis/win32_text.h"
#include "window/logic/match_report.h"
#include "window/logic/window_layout.h"
#include "window/win32/control_ids.h"

namespace ostrel::win32 {
namespace {

// add is the message of the list's kind, LB_ADDSTRING or CB_ADDSTRING. The widened text is a
// temporary that lives until the call returns; that is enough because the lists are made with the
// HASSTRINGS styles and keep their own copy.
void AddString(HWND list, UINT add, std::string_view text) {
    ::SendMessageW(list, add, 0, reinterpret_cast<LPARAM>(Widened(text).c_str()));
}

void SetText(HWND label, std::string_view text) {
    ::SetWindowTextW(label, Widened(text).c_str());
    ::InvalidateRect(label, nullptr, FALSE);
}

void Show(std::initializer_list<HWND> controls, bool shown) {
    for (const HWND control : controls) ::ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
}

// A selection message answers -1 when nothing is selected, so a negative index gives an empty
// path, as does one past the end.
std::string PathAt(const std::vector<std::string>& paths, LRESULT index) {
    return index >= 0 && static_cast<std::size_t>(index) < paths.size()
               ? paths[static_cast<std::size_t>(index)]
               : std::string();
}

}  // namespace

// The control starts hidden unless style contains WS_VISIBLE. It does not own the font, which must
// outlive it.
HWND Controls::NewControl(const wchar_t* kind, DWORD style, ControlRect rect, int id, HFONT font,
                          std::wstring_view text) {
    // text is copied because a string view need not end in a null. For a child window the menu
    // parameter carries the control's id.
    const HWND control =
        ::CreateWindowExW(0, kind, std::wstring(text).c_str(), WS_CHILD | style, rect.x, rect.y,
                          rect.width, rect.height, window_,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

// SS_NOTIFY is needed for the tooltips: a static control without it lets the mouse through to its
// parent, and the tooltip would not notice it. The look is stored under the label's handle, where
// ShowResultsView later changes its colours.
HWND Controls::NewLabel(ControlRect rect, int id, const LabelLook& look, std::wstring_view text) {
    const HWND label = NewControl(L"STATIC", SS_OWNERDRAW | SS_NOTIFY, rect, id, look.font, text);
    drawing_->SetLook(label, look);
    return label;
}

// Must run before the other methods. The three members are set first because NewControl, NewLabel
// and AddTooltip use them. drawing is kept by pointer and has to outlive this object.
void Controls::Create(HWND window, HINSTANCE instance, Drawing& drawing) {
    window_ = window;
    instance_ = instance;
    drawing_ = &drawing;
    const Fonts& fonts = drawing.fonts();

    // LBS_HASSTRINGS makes the owner-drawn list keep its texts, which SelectFile and SelectedFile
    // read back. LBS_NOINTEGRALHEIGHT stops the list from shrinking to whole rows and leaving its
    // place in the layout. There is no LBS_SORT, so entries stay in the order they were added.
    constexpr DWORD kList = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_NOTIFY |
                            LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT;
    // The height given to a combo box includes its dropped list, hence the height of Dirs here and
    // the separate adjustment of the closed selector below.
    drives = NewControl(WC_COMBOBOXW,
                        WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST |
                            CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                        {kDrivesRect.x, kDrivesRect.y, kDrivesRect.width, kDirsRect.height},
                        IdDrives, fonts.window);
    // The closed selector is as high as its place in the layout.
    RECT shown{};
    ::GetWindowRect(drives, &shown);
    // Item -1 stands for the closed selection field.
    const LRESULT field = ::SendMessageW(drives, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
    // What the closed selector adds around its field. For example, a closed height of 24 with a
    // field of 18 gives a frame of 6, and a place 21 high would then get a field of 15. A frame
    // that is not positive or would fill the whole place is replaced by 6.
    const int frame = (shown.bottom - shown.top) - static_cast<int>(field);
    ::SendMessageW(drives, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1),
                   kDrivesRect.height - (frame > 0 && frame < kDrivesRect.height ? frame : 6));
    dirs = NewControl(WC_LISTBOXW, kList, kDirsRect, IdDirs, fonts.window);
    files = NewControl(WC_LISTBOXW, kList, kFilesRect, IdFiles, fonts.list);

    // Both buttons drawn here, in the colours the Qt window's buttons have.
    cmdOK = NewControl(WC_BUTTONW, WS_TABSTOP | BS_OWNERDRAW, kCmdOKRect, IdCmdOK, fonts.button,
                       Widened(kOkText));
    cmdMatches = NewControl(WC_BUTTONW, WS_TABSTOP | BS_OWNERDRAW, kCmdMatchesRect, IdCmdMatches,
                            fonts.button, Widened(kMatchesText));
    lblSipkaDolu = NewLabel(kLblSipkaDoluRect, IdLblSipkaDolu,
                            {kListTextColor, std::nullopt, fonts.arrow, DT_LEFT},
                            // A symbol font's characters sit in the symbol area from U+F000, in
                            // Windows' Wingdings and in Wine's alike.
                            std::wstring(1, static_cast<wchar_t>(0xF000 + kArrowSymbolCode)));
    lblText = NewLabel(kLblTextRect, IdLblText,
                       {kListTextColor, std::nullopt, fonts.window, DT_LEFT}, Widened(kIdText));
    lblText2 =
        NewLabel(kLblText2Rect, IdLblText2, {kListTextColor, std::nullopt, fonts.window, DT_RIGHT},
                 Widened(kIdArrowText));
    lblIDs =
        NewLabel(kLblIDsRect, IdLblIDs, {kListTextColor, kHeaderBackColor, fonts.window, DT_LEFT});
    AddTooltip(lblIDs);
    AddTooltip(cmdMatches);
    // Row 3 gets the ids 1103 and 1203. The two id ranges stay apart for up to 100 rows.
    for (std::size_t r = 0; r < lblHrac.size(); ++r) {
        lblHrac[r] = NewLabel(LblHracRect(r), LblHracId(r),
                              {kListTextColor, kLblHracBackColor, fonts.list, DT_LEFT});
        lblVysledek[r] = NewLabel(LblVysledekRect(r), LblVysledekId(r),
                                  {kListTextColor, LblVysledekBackColor(r), fonts.window, DT_LEFT});
        AddTooltip(lblHrac[r]);
        AddTooltip(lblVysledek[r]);
    }
    // Neither view switches this label, so it is shown once here and stays visible in both.
    lblInfo =
        NewLabel(kLblInfoRect, IdLblInfo, {kInfoTextColor, std::nullopt, fonts.window, DT_LEFT});
    AddTooltip(lblInfo);
    ::ShowWindow(lblInfo, SW_SHOW);
}

// One tooltip window serves every control added and is made at the first call.
void Controls::AddTooltip(HWND control) {
    if (tooltip == nullptr) {
        tooltip =
            ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                              WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr, instance_, nullptr);
        ::SendMessageW(tooltip, TTM_SETMAXTIPWIDTH, 0, 4096);  // one line, however long
        ::SendMessageW(tooltip, WM_SETFONT, reinterpret_cast<WPARAM>(drawing_->fonts().window),
                       FALSE);
    }
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // The tool is identified by the control's handle, and the tooltip watches that control's mouse
    // messages itself, so the message loop need not relay them.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    // The text is requested from window_ when a tip is about to appear, so it follows the label's
    // current text and needs no update when that changes.
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    ::SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

// The pointer leads into tipText_, which the next call replaces. It is a member because a local
// string would be gone before the tooltip reads it.
const wchar_t* Controls::TipOf(HWND control) {
    // "Matches" names what it opens and its key; the info line's tip is the session's; a
    // label's text gets a tip only when it does not fit.
    if (control == cmdMatches) {
        tipText_ = Widened(MatchesTip());
    } else if (control == lblInfo) {
        tipText_ = infoTip_;
    } else {
        // An empty text makes the tooltip show nothing, so a label that fits has no tip.
        tipText_ = drawing_->LabelFits(control) ? std::wstring() : WindowText(control);
    }
    return tipText_.c_str();
}

// Hides the results before the focus moves to Files, so the keyboard does not stay with a hidden
// "O.K.".
void Controls::ShowBrowseView() {
    Show({drives, dirs, files}, true);
    for (std::size_t r = 0; r < lblHrac.size(); ++r) Show({lblHrac[r], lblVysledek[r]}, false);
    Show({lblIDs, lblText, lblText2, cmdOK, cmdMatches, lblSipkaDolu}, false);
    ::SetFocus(files);
}

// Colours are set before texts, because SetText causes the drawing that uses them. The table must
// have no more player rows than there are labels, and a score row for each. The focus goes to
// "O.K." after it has been shown.
void Controls::ShowResultsView(const ResultsTable& table) {
    const std::size_t rows = table.PlayerLabels.size();
    Show({drives, dirs, files}, false);
    Show({cmdOK, cmdMatches, lblSipkaDolu}, true);
    for (std::size_t r = 0; r < rows; ++r) {
        // A reference to the stored look, so the assignments take effect without another SetLook.
        LabelLook& player = drawing_->LookOf(lblHrac[r]);
        player.text = table.TextColor;
        player.back = table.PlayerLabels[r].background;
        // Just the background changes here; the score text keeps the colour given in Create.
        drawing_->LookOf(lblVysledek[r]).back = table.ScoreRows[r].background;
    }
    drawing_->LookOf(lblIDs).text = table.TextColor;
    for (std::size_t r = 0; r < lblHrac.size(); ++r) {
        // Rows past the table are hidden with their old text, which is replaced before they are
        // shown again.
        if (r < rows) SetText(lblHrac[r], table.PlayerLabels[r].text);
        Show({lblHrac[r]}, r < rows);
    }
    SetText(lblIDs, table.ColumnHeader);
    Show({lblIDs, lblText, lblText2}, true);
    for (std::size_t r = 0; r < lblVysledek.size(); ++r) {
        if (r < rows) SetText(lblVysledek[r], table.ScoreRows[r].text);
        Show({lblVysledek[r]}, r < rows);
    }
    ::SetFocus(cmdOK);
}

void Controls::ShowInfoLine(const InfoLine& line) {
    SetText(lblInfo, line.text);
    // Kept apart from the label's text because the tip may say something else; TipOf returns it
    // whether or not the line fits.
    infoTip_ = Widened(line.tip);
}

// Measures a text without putting it in the label, in the font the label was made with.
int Controls::InfoLineWidth(std::string_view text) const {
    return Drawing::TextWidth(lblInfo, drawing_->fonts().window, Widened(text));
}

void Controls::ListDirs(const DirsListing& listing) {
    // Filled without drawing, the folder itself selected before the list is drawn again.
    ::SendMessageW(dirs, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(dirs, LB_RESETCONTENT, 0, 0);
    // dirPaths_ runs parallel to the list: the path at index i belongs to entry i. Both are
    // emptied and filled together, and the unsorted list keeps them aligned.
    dirPaths_.clear();
    for (const DirsEntry& entry : listing.entries) {
        AddString(dirs, LB_ADDSTRING, entry.text);
        dirPaths_.push_back(entry.path);
    }
    ::SendMessageW(dirs, LB_SETCURSEL, listing.current, 0);
    ::SendMessageW(dirs, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(dirs, nullptr, TRUE);
}

// Emptying the list also drops its selection, so SelectedFile is empty until a file is selected
// again.
void Controls::ListFiles(const std::vector<std::string>& names) {
    ::SendMessageW(files, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(files, LB_RESETCONTENT, 0, 0);
    for (const std::string& name : names) AddString(files, LB_ADDSTRING, name);
    ::SendMessageW(files, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(files, nullptr, TRUE);
}

void Controls::ListDrives(const std::vector<ListedDrive>& listed) {
    ::SendMessageW(drives, CB_RESETCONTENT, 0, 0);
    // Parallel to the combo box in the same way as dirPaths_ to Dirs; CBS_SORT would break the
    // match.
    drivePaths_.clear();
    for (const ListedDrive& drive : listed) {
        AddString(drives, CB_ADDSTRING, drive.label);
        drivePaths_.push_back(drive.path);
    }
}

std::string Controls::DirsPathAt(LRESULT index) const {
    return PathAt(dirPaths_, index);
}

std::string Controls::DrivesPathAt(LRESULT index) const {
    return PathAt(drivePaths_, index);
}

// An index past the listed drives becomes -1, which clears the selection. Selecting by message
// does not send the window a selection change notice.
void Controls::SelectDrive(std::size_t index) {
    ::SendMessageW(
        drives, CB_SETCURSEL,
        index < drivePaths_.size() ? static_cast<WPARAM>(index) : static_cast<WPARAM>(-1), 0);
}

// Compares the names exactly, whereas the list's own search message ignores case. The first match
// wins, and a name that is not found leaves the selection as it was.
bool Controls::SelectFile(std::string_view name) {
    const LRESULT count = ::SendMessageW(files, LB_GETCOUNT, 0, 0);
    for (LRESULT index = 0; index < count; ++index) {
        if (Narrowed(ListText(files, static_cast<int>(index), false)) == name) {
            ::SendMessageW(files, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
            return true;
        }
    }
    return false;
}

std::string Controls::SelectedFile() const {
    // Without a selection this is LB_ERR, which is negative.
    const LRESULT index = ::SendMessageW(files, LB_GETCURSEL, 0, 0);
    return index < 0 ? std::string() : Narrowed(ListText(files, static_cast<int>(index), false));
}

}  // namespace ostrel::win32
