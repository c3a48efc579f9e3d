// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/win32/dialogs.h"

// The system's headers need windows.h first.
// clang-format off
#include <windows.h>
#include <commdlg.h>
#include <shellapi.h>
// clang-format on

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "analysis/win32_text.h"
#include "window/logic/window_texts.h"
#include "window/win32/keys.h"

namespace ostrel::win32 {
namespace {

// Returning 1 makes the dialog drop the message. Both WM_KEYDOWN and WM_CHAR are tested, as one
// key press can produce the two. Messages from menus and other sources go on to the next hook.
LRESULT CALLBACK HeldKeyFilter(int code, WPARAM wParam, LPARAM lParam) {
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
    // The text must contain its patterns in one pair of parentheses.
    const std::size_t open = filter.find('(');
    const std::size_t close = filter.find(')', open);
    std::string patterns(filter.substr(open + 1, close - open - 1));
    // Windows separates patterns by semicolons: "(*.png *.jpg)" becomes "*.png;*.jpg".
    std::replace(patterns.begin(), patterns.end(), ' ', ';');
    return Widened(filter) + L'\0' + Widened(patterns) + L'\0';
}

}  // namespace

// Returns once the user has closed the box.
void MessageBoxes::ShowMessage(std::string_view text, std::string_view title, MessageIcon icon) {
    ::MessageBoxW(owner_, Widened(text).c_str(), Widened(MessageTitle(title)).c_str(),
                  MB_OK | (icon == MessageIcon::Information ? MB_ICONINFORMATION : 0u));
}

// The hook covers just the calling thread, so call this once on the thread that shows the dialogs.
// It stays until that thread ends.
void FilterHeldKeysInDialogs() {
    ::SetWindowsHookExW(WH_MSGFILTER, HeldKeyFilter, nullptr, ::GetCurrentThreadId());
}

// question.types must not be empty. The result is empty when the user cancels and also when the
// dialog fails.
std::optional<SaveAnswer> AskSavePath(HWND owner, const SaveQuestion& question) {
    std::wstring filters;
    // Each filter ends in a null, and the one that c_str adds makes the double null that closes
    // the list.
    for (const FileType& type : question.types) filters += FilterOf(type.filter);
    std::wstring name = Widened(question.name);
    // The same buffer passes the suggested name in and the chosen path out, so it gets room for a
    // long path.
    name.resize(std::max<std::size_t>(name.size() + 1, 32768), L'\0');
    // These strings need names because the dialog structure holds pointers to them until the call
    // returns.
    const std::wstring title = Widened(question.title);
    const std::wstring folder = Widened(question.folder);
    const std::wstring suffix = Widened(question.types.front().suffix);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filters.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.lpstrInitialDir = folder.c_str();
    dialog.lpstrTitle = title.c_str();
    dialog.lpstrDefExt = suffix.c_str();
    // OFN_NOCHANGEDIR keeps browsing in the dialog from changing the process's current folder.
    dialog.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    if (!::GetSaveFileNameW(&dialog)) return std::nullopt;
    name.resize(std::wcslen(name.c_str()));
    // Windows counts filters from 1, the answer from 0: filter 2 becomes type 1.
    return SaveAnswer{Narrowed(name), dialog.nFilterIndex >= 1 ? dialog.nFilterIndex - 1 : 0};
}

void CopyToClipboard(HWND owner, const std::string& text) {
    const std::wstring wide = Widened(text);
    if (!::OpenClipboard(owner)) return;
    ::EmptyClipboard();
    // Includes the closing null: "ab" takes (2 + 1) * 2 = 6 bytes.
    const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    if (const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        std::memcpy(::GlobalLock(memory), wide.c_str(), bytes);
        ::GlobalUnlock(memory);
        // Once accepted, the memory belongs to the system and must not be freed here.
        if (::SetClipboardData(CF_UNICODETEXT, memory) == nullptr) ::GlobalFree(memory);
    }
    ::CloseClipboard();
}

bool OpenPage(HWND owner, const std::string& path) {
    const auto opened = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(owner, L"open", Widened(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecuteW reports success by a value above 32.
    return opened > 32;
}

std::string TemporaryFolder() {
    std::wstring folder(MAX_PATH + 1, L'\0');
    // The call returns the length without the null, which trims the buffer to the path; a failure
    // returns 0 and gives an empty string.
    folder.resize(::GetTempPathW(static_cast<DWORD>(folder.size()), folder.data()));
    return Narrowed(folder);
}

}  // namespace ostrel::win32
