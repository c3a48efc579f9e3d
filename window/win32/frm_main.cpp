// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/win32/frm_main.h"

// The system's headers need windows.h first.
// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <gdiplus.h>
#include <shellapi.h>
#include <windowsx.h>
// clang-format on

#include <optional>
#include <utility>

#include "analysis/win32_text.h"
#include "window/logic/win32_system.h"
#include "window/logic/window_session.h"
#include "window/win32/control_ids.h"
#include "window/win32/controls.h"
#include "window/win32/dialogs.h"
#include "window/win32/drawing.h"
#include "window/win32/keys.h"

namespace ostrel::win32 {
namespace {

// Runs the main window, from its creation to the end of the message loop. StartUp prepares the
// common controls and GDI+, then creates and shows the single FrmMain object; RunMessageLoop
// offers each message to PreviewMessage before the dialog manager and the normal dispatch.
// Procedure finds the object behind the window handle and passes on to Handle, which shares the
// work out among the drawing, the controls and the session. The session answers through the
// overrides of the two interfaces FrmMain implements. The folder being browsed is kept in
// dirsPath_, which OpenFolder changes only once the new folder has been read.
constexpr wchar_t kWindowClass[] = L"OstrelFrmMain";
// Posted to open the command line's path once the window shows, and for a click on a file.
constexpr UINT kOpenPathMessage = WM_APP + 1;
constexpr UINT kFilesClickMessage = WM_APP + 2;

// A context menu entry's id: its command's number, from 1 (0 is no choice).
UINT MenuId(Command command) {
    return static_cast<UINT>(command) + 1;
}

// The absolute form of path, as the system completes it from the current folder.
std::string FullPath(const std::string& path) {
    const std::wstring wide = Widened(path);
    // With no buffer the call returns the size needed, terminator included; the second returns the
    // length without it. For a full path of 4 characters these are 5 and 4. A failure returns 0
    // and ends as an empty string.
    std::wstring full(::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr) + 1, L'\0');
    full.resize(
        ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr));
    return Narrowed(full);
}

// Serves the session both as its front end and as its browsing lists, hence *this twice in
// session_. Most overrides only forward to the controls or the dialogs.
class FrmMain final : public WindowFrontEnd, public BrowseLists {
  public:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND Create(HINSTANCE instance, std::string path);
    bool PreviewMessage(const MSG& message);

    void ShowBrowseView() override { controls_.ShowBrowseView(); }
    void ShowResultsView(const ResultsTable& table) override { controls_.ShowResultsView(table); }
    void ShowInfoLine(const InfoLine& line) override { controls_.ShowInfoLine(line); }
    int InfoLineWidth(std::string_view text) const override {
        return controls_.InfoLineWidth(text);
    }
    MessageSink& Messages() override { return messages_; }
    std::optional<SaveAnswer> AskSavePath(const SaveQuestion& question) override {
        // The qualified name reaches the free function; inside the class the plain name would find
        // this member instead.
        return win32::AskSavePath(window_, question);
    }
    std::string PageFolder() override { return TemporaryFolder(); }
    bool OpenPage(const std::string& path) override { return win32::OpenPage(window_, path); }
    void CopyToClipboard(const std::string& text) override {
        win32::CopyToClipboard(window_, text);
    }
    void SetBusy(bool busy) override { busy ? busy_.On() : busy_.Off(); }

    bool OpenFolder(const std::string& folder) override;
    bool SelectFile(const std::string& name) override { return controls_.SelectFile(name); }
    std::string Folder() const override { return dirsPath_; }
    std::string SelectedFile() const override { return controls_.SelectedFile(); }
    void ReadDrives() override;

  private:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Form_Initialize();
    void Form_Load();
    bool Form_KeyDown(const MSG& message);
    void Drives_Change();
    void SelectDriveOf(const std::string& folder);
    // A relative path is completed first: "games", given while the current folder is C:\data,
    // reaches the session as C:\data\games.
    void OpenPath(const std::string& path) { session_.OpenPath(FullPath(path)); }
    void ShowContextMenu(POINT at);
    void ShowFilesMenu(POINT at);

    HINSTANCE instance_ = nullptr;
    // Set by Procedure during WM_NCCREATE, not from the result of CreateWindowExW, as WM_CREATE
    // already needs it before that call returns.
    HWND window_ = nullptr;
    Drawing drawing_;
    Controls controls_;
    MessageBoxes messages_;
    BusyCursor busy_;
    WindowsFolderReader reader_;
    // Members are built in the order they are declared, so reader_ must stay above the session
    // that is given it.
    WindowSession session_{*this, *this, reader_};
    // The folder whose entries the lists show, in UTF-8; empty until a first folder opens.
    std::string dirsPath_;
    std::string startPath_;
    bool loaded_ = false;
};

LRESULT CALLBACK FrmMain::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The first message that carries the pointer given to CreateWindowExW. It goes on to Handle
    // afterwards and so to DefWindowProcW, whose result lets the creation continue.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* form = static_cast<FrmMain*>(create->lpCreateParams);
        form->window_ = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<FrmMain*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    // Some messages, such as WM_GETMINMAXINFO, come before WM_NCCREATE, when no object is tied to
    // the window yet.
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
    // The inner size grows to the outer one. Left and top turn negative, so the width is the
    // difference of the edges: with 3 pixels of frame on either side it is kWindowWidth + 6.
    RECT frame = {0, 0, kWindowWidth, kWindowHeight};
    ::AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // The work area leaves out the taskbar. If it runs from x 60 to 1920, a window 800 wide starts
    // at 60 + (1860 - 800) / 2 = 590.
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return ::CreateWindowExW(WS_EX_ACCEPTFILES, kWindowClass, Widened(kCaption).c_str(), kStyle,
                             work.left + (work.right - work.left - width) / 2,
                             work.top + (work.bottom - work.top - height) / 2, width, height,
                             nullptr, nullptr, instance, this);
}

// The message switch: each message to the window, to the session or to the drawing.
LRESULT FrmMain::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            // The order matters: the controls are handed drawing_ with its fonts made, and
            // Form_Initialize takes the brush that Load creates.
            drawing_.Load(instance_);
            controls_.Create(window_, instance_, drawing_);
            messages_.SetOwner(window_);
            Form_Initialize();
            return 0;
        case WM_SHOWWINDOW:
            // The message also comes when the window is hidden or shown again; loaded_ lets only
            // the first showing load the form. The start path is posted, not opened here, so it
            // waits in the queue until this message is done.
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
            session_.RunSelectedFile();
            return 0;
        case WM_ERASEBKGND:
            // Tells the system that the background is taken care of. WM_PAINT fills it completely,
            // and erasing first would flicker.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            // BeginPaint also marks the area as painted; without it WM_PAINT would keep coming
            // back.
            const HDC dc = ::BeginPaint(window_, &paint);
            // WS_CLIPCHILDREN keeps this off the controls, which paint themselves.
            drawing_.PaintBackdrop(dc, paint.rcPaint);
            ::EndPaint(window_, &paint);
            return 0;
        }
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLOREDIT:
            ::SetTextColor(reinterpret_cast<HDC>(wParam), ToColorRef(kListTextColor));
            ::SetBkColor(reinterpret_cast<HDC>(wParam), ToColorRef(kPalette.ColorListBack));
            // The colours set above are for the text, the brush for the rest of the control. The
            // brush still belongs to drawing_, so the control must not be left with a deleted one.
            return reinterpret_cast<LRESULT>(drawing_.ListBrush());
        case WM_MEASUREITEM: {
            auto& measure = *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            // Asked while the controls are being created, so it must not count on their handles;
            // the control's id is enough.
            measure.itemHeight = measure.CtlID == IdFiles ? kFilesItemHeight : kListItemHeight;
            return TRUE;
        }
        case WM_DRAWITEM:
            drawing_.DrawItem(window_, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            const int code = HIWORD(wParam);
            // The id and the code are tested together, since codes repeat between kinds of
            // control: CBN_SELCHANGE and LBN_SELCHANGE are both 1.
            if (id == IdDrives && code == CBN_SELCHANGE) Drives_Change();
            if (id == IdDirs && code == LBN_DBLCLK) {
                OpenFolder(
                    controls_.DirsPathAt(::SendMessageW(controls_.dirs, LB_GETCURSEL, 0, 0)));
            }
            if (id == IdCmdOK && code == BN_CLICKED) session_.Ok();
            if (id == IdCmdMatches && code == BN_CLICKED) session_.Do(Command::MatchReport);
            return 0;
        }
        case WM_NOTIFY: {
            auto& header = *reinterpret_cast<NMHDR*>(lParam);
            if (header.hwndFrom == controls_.tooltip && header.code == TTN_GETDISPINFOW) {
                auto& info = *reinterpret_cast<NMTTDISPINFOW*>(lParam);
                // The tooltip is given a pointer, not a copy, so the text has to outlive this
                // message. The tool's id is the handle of the control it belongs to.
                info.lpszText =
                    const_cast<wchar_t*>(controls_.TipOf(reinterpret_cast<HWND>(header.idFrom)));
            }
            return 0;
        }
        case WM_CONTEXTMENU: {
            // These macros keep the sign: on a monitor left of the main one, x is negative.
            POINT at = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (session_.ShownView() == View::Results) {
                // (-1, -1) means the menu was asked for from the keyboard. It then opens at the
                // top left corner of kLblIDsRect, turned from window into screen coordinates.
                if (at.x == -1 && at.y == -1) {
                    at = {kLblIDsRect.x, kLblIDsRect.y};
                    ::ClientToScreen(window_, &at);
                }
                ShowContextMenu(at);
            } else if (reinterpret_cast<HWND>(wParam) == controls_.files) {
                ShowFilesMenu(at);
            }
            return 0;
        }
        case WM_DROPFILES: {
            const auto drop = reinterpret_cast<HDROP>(wParam);
            // Only the first of several dropped files is taken. Without a buffer the call returns
            // the length without the terminator, hence the one added. The path is copied out
            // before DragFinish frees the drop's memory.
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
        // Ends the message loop, which returns this 0 as the exit status.
        case WM_DESTROY:
            ::PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return ::DefWindowProcW(window_, message, wParam, lParam);
}

// The class is registered without a background brush, because Load makes the brush only during
// WM_CREATE.
void FrmMain::Form_Initialize() {
    ::SetClassLongPtrW(window_, GCLP_HBRBACKGROUND,
                       reinterpret_cast<LONG_PTR>(drawing_.FormBrush()));
}

void FrmMain::Form_Load() {
    session_.Start();
    ReadDrives();
    std::wstring current(MAX_PATH + 1, L'\0');
    current.resize(::GetCurrentDirectoryW(static_cast<DWORD>(current.size()), current.data()));
    // When the current folder does not open, the first listed drive is tried, which is why
    // ReadDrives runs before this. If that fails too, dirsPath_ stays empty.
    if (!OpenFolder(Narrowed(current)) && !controls_.DrivePaths().empty()) {
        OpenFolder(controls_.DrivePaths().front());
    }
}

// True tells the caller that the key is used up and the window gone, so the message must not
// travel further.
bool FrmMain::Form_KeyDown(const MSG& message) {
    if (!ClosesWindow(KeyPressOf(message))) return false;
    ::DestroyWindow(window_);
    return true;
}

void FrmMain::ReadDrives() {
    controls_.ListDrives(ListedWindowsDrives(SystemDrives()));
    // The list has just been filled anew, so the drive of the browsed folder is selected again.
    SelectDriveOf(dirsPath_);
}

void FrmMain::Drives_Change() {
    // The combo box already shows the new choice when this runs, so a failure has to select the
    // drive of dirsPath_ again; on success OpenFolder selects it itself.
    const std::string drive =
        controls_.DrivesPathAt(::SendMessageW(controls_.drives, CB_GETCURSEL, 0, 0));
    // A drive that does not open (no medium, not ready) changes nothing and says nothing.
    if (drive.empty() || !OpenFolder(drive)) SelectDriveOf(dirsPath_);
}

// Everything that can fail comes before the first change: on false the lists, the drive and
// dirsPath_ are as they were.
bool FrmMain::OpenFolder(const std::string& folder) {
    if (folder.empty() || !reader_.Opens(folder)) return false;
    const auto entries = reader_.Read(folder);
    // Reading can still fail after Opens succeeded, for instance when the folder disappears in
    // between.
    if (!entries) return false;
    controls_.ListDirs(ListedDirs(folder, kPathSeparator, *entries));
    dirsPath_ = folder;
    SelectDriveOf(folder);
    controls_.ListFiles(ListedFiles(*entries));
    return true;
}

void FrmMain::SelectDriveOf(const std::string& folder) {
    controls_.SelectDrive(DriveHolding(folder, controls_.DrivePaths()));
}

// The commands of the shown view that have a menu entry, each with its key after a tab.
void FrmMain::ShowContextMenu(POINT at) {
    // Kept for the whole call, as the chosen id is looked up in the same entries that built the
    // menu.
    const std::vector<Command> entries = MenuCommands(session_.ShownView());
    const HMENU menu = ::CreatePopupMenu();
    for (const Command command : entries) {
        const CommandRow& row = CommandOf(command);
        const std::string key = KeyName(row.key);
        const std::string entry =
            key.empty() ? std::string(row.text) : std::string(row.text) + '\t' + key;
        ::AppendMenuW(menu, MF_STRING, MenuId(command), Widened(entry).c_str());
    }
    // TPM_RETURNCMD makes the call return the chosen id instead of sending WM_COMMAND, so menu ids
    // cannot be taken for control ids in Handle. It returns 0 when the menu is dismissed.
    const BOOL chosen =
        ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, window_, nullptr);
    ::DestroyMenu(menu);
    for (const Command command : entries) {
        // A command numbered 3 was added with id 4 and is found by it. It runs after the menu is
        // destroyed.
        if (chosen > 0 && static_cast<UINT>(chosen) == MenuId(command)) session_.Do(command);
    }
}

// Browsing, the menu is about the file under the pointer, which it selects without a run; from
// the keyboard (at is -1, -1), about the selected file, next to it.
void FrmMain::ShowFilesMenu(POINT at) {
    const HWND files = controls_.files;
    if (at.x == -1 && at.y == -1) {
        const LRESULT index = ::SendMessageW(files, LB_GETCURSEL, 0, 0);
        RECT item{};
        // With nothing selected the index is -1, and no menu opens.
        if (index < 0 || ::SendMessageW(files, LB_GETITEMRECT, static_cast<WPARAM>(index),
                                        reinterpret_cast<LPARAM>(&item)) == LB_ERR) {
            return;
        }
        at = {item.left, item.bottom};
        ::ClientToScreen(files, &at);
    } else {
        // A copy in the list's coordinates for the hit test; at stays in screen coordinates, which
        // the menu needs.
        POINT inside = at;
        ::ScreenToClient(files, &inside);
        const LRESULT hit =
            ::SendMessageW(files, LB_ITEMFROMPOINT, 0, MAKELPARAM(inside.x, inside.y));
        // A high word other than 0 means the point lies outside the list's client area; the low
        // word then names merely the nearest entry, which must not be selected.
        if (HIWORD(hit) != 0) return;
        ::SendMessageW(files, LB_SETCURSEL, LOWORD(hit), 0);
    }
    ShowContextMenu(at);
}

// Key preview: the window sees every key press before the focused control does.
bool FrmMain::PreviewMessage(const MSG& message) {
    const HWND files = controls_.files;
    if (message.message == WM_LBUTTONUP && message.hwnd == files) {
        // A click on an entry of Files, once the list has selected it.
        const LRESULT hit = ::SendMessageW(files, LB_ITEMFROMPOINT, 0, message.lParam);
        // The button message has not reached the list yet. The posted one is taken after it, and
        // returning false lets the list handle the click as usual.
        if (HIWORD(hit) == 0) ::PostMessageW(window_, kFilesClickMessage, 0, 0);
        return false;
    }
    // Keys pressed together with Alt come as WM_SYSKEYDOWN and pass through untouched.
    if (message.message != WM_KEYDOWN) return false;
    // An open drop-down takes its own keys: Escape closes it, not the window.
    if (::SendMessageW(controls_.drives, CB_GETDROPPEDSTATE, 0, 0) != FALSE) return false;
    if (Form_KeyDown(message)) return true;
    const KeyPress press = KeyPressOf(message);
    if (message.hwnd == files && press.key == Key::Enter) {
        // The rule is told whether a file is selected. Both Run and Swallow keep Enter from the
        // dialog manager.
        switch (FilesKeyDown(press, !SelectedFile().empty())) {
            case FilesKeyAction::Run:
                session_.RunSelectedFile();
                return true;
            case FilesKeyAction::Swallow:
                return true;
            case FilesKeyAction::PassOn:
                return false;
        }
    }
    // Enter presses the focused button, once however long it is held: the dialog manager
    // presses only buttons of the standard kind.
    if ((message.hwnd == controls_.cmdOK || message.hwnd == controls_.cmdMatches) &&
        press.key == Key::Enter) {
        // BM_CLICK makes the button send BN_CLICKED, so the key takes the same way through
        // WM_COMMAND as the mouse. Repeats are used up without a click.
        if (!press.autoRepeat) ::SendMessageW(message.hwnd, BM_CLICK, 0, 0);
        return true;
    }
    if (message.hwnd == controls_.dirs && press.key == Key::Enter) {
        OpenFolder(controls_.DirsPathAt(::SendMessageW(controls_.dirs, LB_GETCURSEL, 0, 0)));
        return true;
    }
    // The commands' keys in the view shown; a held key does its command once.
    const std::optional<Command> command =
        CommandForKey({press.key, ::GetKeyState(VK_CONTROL) < 0}, session_.ShownView());
    // Keys without a command, such as Tab and the arrows, go on to the dialog manager.
    if (!command) return false;
    if (!press.autoRepeat) session_.Do(*command);
    return true;
}

// A static object, so the pointer stored in the window stays valid for the whole message loop;
// StartUp and RunMessageLoop share it, which allows one main window per process.
FrmMain form;

}  // namespace

HWND StartUp(HINSTANCE instance, const std::string& path) {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&controls);
    static ULONG_PTR gdiplus = 0;
    const Gdiplus::GdiplusStartupInput input;
    // Must come before form.Create, since the pictures are decoded by GDI+ while WM_CREATE is
    // handled.
    Gdiplus::GdiplusStartup(&gdiplus, &input, nullptr);
    FilterHeldKeysInDialogs();
    const HWND window = form.Create(instance, path);
    ::ShowWindow(window, SW_SHOW);
    ::UpdateWindow(window);
    return window;
}

int RunMessageLoop(HWND window) {
    MSG message{};
    // GetMessageW returns 0 for WM_QUIT and -1 for an error; testing for more than 0 ends the loop
    // on both.
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (form.PreviewMessage(message)) continue;
        // The window may be destroyed while messages are still queued, hence IsWindow.
        // IsDialogMessageW translates and dispatches what it handles, so such a message must not
        // be dispatched again below.
        if (::IsWindow(window) && ::IsDialogMessageW(window, &message)) continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

}  // namespace ostrel::win32
