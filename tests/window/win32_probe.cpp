// SPDX-License-Identifier: GPL-3.0-or-later
// Reads the Windows window back for its end-to-end test, through the window's own controls:
//   win32_probe origin          the screen position of the window's inside, "x y"
//   win32_probe text NAME       "shown" or "hidden", a tab and the control's text (WM_GETTEXT)
//   win32_probe items NAME      the entries of a list (LB_GETTEXT), one a line
//   win32_probe message         title and texts of the message box over the window
//   win32_probe dismiss         presses the message box's OK
//   win32_probe clipboard       the clipboard's text (CF_UNICODETEXT), as UTF-8
// NAME is a control's name: Files, LblInfo, LblHrac0 ... LblHrac15, LblVysledek0 ...
// Exits with 1 when the window (or the message box) is not there.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "window/logic/window_texts.h"
#include "window/logic/windows_system.h"
#include "window/win32/control_ids.h"

namespace {

void Print(const std::wstring& text) {
    const std::string bytes = ostrel::Narrowed(text);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

std::wstring TextOf(HWND control) {
    std::wstring text(32768, L'\0');
    const LRESULT length =
        ::SendMessageW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

int ControlId(std::string_view name) {
    using namespace ostrel::win32;
    constexpr std::pair<std::string_view, int> kNamed[] = {
        {"Drives", IdDrives}, {"Dirs", IdDirs},       {"Files", IdFiles},
        {"CmdOK", IdCmdOK},   {"LblText", IdLblText}, {"LblText2", IdLblText2},
        {"LblIDs", IdLblIDs}, {"LblInfo", IdLblInfo}, {"LblSipkaDolu", IdLblSipkaDolu},
    };
    for (const auto& [known, id] : kNamed) {
        if (name == known) return id;
    }
    for (const auto& [prefix, first] : {std::pair<std::string_view, int>{"LblHrac", IdLblHrac0},
                                        {"LblVysledek", IdLblVysledek0}}) {
        if (name.starts_with(prefix)) {
            return first + std::atoi(std::string(name.substr(prefix.size())).c_str());
        }
    }
    return 0;
}

HWND FindMessageBox(HWND window) {
    HWND found = nullptr;
    struct Search {
        HWND owner;
        HWND* found;
    } search = {window, &found};
    ::EnumWindows(
        [](HWND candidate, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            std::wstring kind(64, L'\0');
            kind.resize(static_cast<std::size_t>(
                ::GetClassNameW(candidate, kind.data(), static_cast<int>(kind.size()))));
            if (kind == L"#32770" && ::GetWindow(candidate, GW_OWNER) == s.owner) {
                *s.found = candidate;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    // The texts as they are, with their own line ends.
    ::_setmode(::_fileno(stdout), _O_BINARY);
    const std::string_view command = argv[1];
    const HWND window = ::FindWindowW(nullptr, ostrel::Widened(ostrel::kCaption).c_str());
    if (window == nullptr) return 1;
    if (command == "origin") {
        POINT origin = {0, 0};
        ::ClientToScreen(window, &origin);
        std::printf("%ld %ld\n", origin.x, origin.y);
    } else if (command == "text" && argc == 3) {
        const HWND control = ::GetDlgItem(window, ControlId(argv[2]));
        if (control == nullptr) return 1;
        std::printf("%s\t", ::IsWindowVisible(control) ? "shown" : "hidden");
        Print(TextOf(control) + L"\n");
    } else if (command == "items" && argc == 3) {
        const HWND list = ::GetDlgItem(window, ControlId(argv[2]));
        const LRESULT count = ::SendMessageW(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            std::wstring item(static_cast<std::size_t>(
                                  ::SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)) +
                                  1,
                              L'\0');
            item.resize(static_cast<std::size_t>(::SendMessageW(
                list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item.data()))));
            Print(item + L"\n");
        }
    } else if (command == "message") {
        const HWND box = FindMessageBox(window);
        if (box == nullptr) return 1;
        Print(TextOf(box) + L"\n");
        for (HWND child = ::GetWindow(box, GW_CHILD); child != nullptr;
             child = ::GetWindow(child, GW_HWNDNEXT)) {
            std::wstring kind(64, L'\0');
            kind.resize(static_cast<std::size_t>(
                ::GetClassNameW(child, kind.data(), static_cast<int>(kind.size()))));
            const std::wstring text = TextOf(child);
            if (kind == L"Static" && !text.empty()) Print(text + L"\n");
        }
    } else if (command == "dismiss") {
        const HWND box = FindMessageBox(window);
        if (box == nullptr) return 1;
        ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    } else if (command == "clipboard") {
        if (!::OpenClipboard(nullptr)) return 1;
        const HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
        if (data != nullptr) Print(static_cast<const wchar_t*>(::GlobalLock(data)));
        if (data != nullptr) ::GlobalUnlock(data);
        ::CloseClipboard();
    } else {
        return 2;
    }
    return 0;
}
