// SPDX-License-Identifier: GPL-3.0-or-later
// Reads the Windows window back for its end-to-end test, through the window's own controls:
//   win32_probe origin          the screen position of the window's inside, "x y"
//   win32_probe text NAME       "shown" or "hidden", a tab and the control's text (WM_GETTEXT)
//   win32_probe items NAME      the entries of a list (LB_GETTEXT), one a line
//   win32_probe selected NAME   the selected entry of a list
//   win32_probe message         title and texts of the message box over the window
//   win32_probe dismiss         presses the message box's OK
//   win32_probe clipboard       the clipboard's text (CF_UNICODETEXT), as UTF-8
//   win32_probe tip             the text of the tooltip shown over the window
//   win32_probe menu            whether a context menu is open (exit 0) or not (1)
//   win32_probe dialog          title and file name of the file dialog over the window
//   win32_probe save PATH [N]   gives the file dialog PATH as its file name, and its Nth type
//                               (from 1) when given, and presses Save
//   win32_probe record OUT ARG  writes ARG to the file OUT: the test's web browser
// NAME is a control's name: Files, LblInfo, LblHrac0 ... LblHrac15, LblVysledek0 ...
// Exits with 1 when the window (or the message box, tooltip or dialog) is not there.
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// The ids of the file dialog's controls, after windows.h.
#include <dlgs.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "analysis/win32_text.h"
#include "window/logic/window_texts.h"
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
        {"Drives", IdDrives},         {"Dirs", IdDirs},
        {"Files", IdFiles},           {"CmdOK", IdCmdOK},
        {"CmdMatches", IdCmdMatches}, {"LblText", IdLblText},
        {"LblText2", IdLblText2},     {"LblIDs", IdLblIDs},
        {"LblInfo", IdLblInfo},       {"LblSipkaDolu", IdLblSipkaDolu},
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

std::wstring ClassOf(HWND window) {
    std::wstring kind(64, L'\0');
    kind.resize(static_cast<std::size_t>(
        ::GetClassNameW(window, kind.data(), static_cast<int>(kind.size()))));
    return kind;
}

// The first shown top-level window of that class that window owns.
HWND FindOwned(HWND window, const wchar_t* kind) {
    struct Search {
        HWND owner;
        const wchar_t* kind;
        HWND found;
    } search = {window, kind, nullptr};
    ::EnumWindows(
        [](HWND candidate, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            if (ClassOf(candidate) == s.kind && ::GetWindow(candidate, GW_OWNER) == s.owner &&
                ::IsWindowVisible(candidate)) {
                s.found = candidate;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND FindMessageBox(HWND window) {
    return FindOwned(window, L"#32770");
}

// The file name field of a file dialog: its only edit box, alone or inside a combo box.
HWND FileNameField(HWND dialog) {
    HWND found = nullptr;
    ::EnumChildWindows(
        dialog,
        [](HWND child, LPARAM data) -> BOOL {
            if (ClassOf(child) != L"Edit") return TRUE;
            *reinterpret_cast<HWND*>(data) = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    // The texts as they are, with their own line ends.
    ::_setmode(::_fileno(stdout), _O_BINARY);
    const std::string_view command = argv[1];
    if (command == "record" && argc == 4) {
        FILE* out = std::fopen(argv[2], "wb");
        if (out == nullptr) return 1;
        std::fputs(argv[3], out);
        return std::fclose(out) == 0 ? 0 : 1;
    }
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
    } else if (command == "selected" && argc == 3) {
        const HWND list = ::GetDlgItem(window, ControlId(argv[2]));
        const LRESULT index = ::SendMessageW(list, LB_GETCURSEL, 0, 0);
        if (index < 0) return 1;
        std::wstring item(static_cast<std::size_t>(
                              ::SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0)) +
                              1,
                          L'\0');
        item.resize(static_cast<std::size_t>(::SendMessageW(
            list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item.data()))));
        Print(item + L"\n");
    } else if (command == "menu") {
        bool open = false;
        ::EnumWindows(
            [](HWND candidate, LPARAM data) -> BOOL {
                if (ClassOf(candidate) != L"#32768" || !::IsWindowVisible(candidate)) return TRUE;
                *reinterpret_cast<bool*>(data) = true;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&open));
        return open ? 0 : 1;
    } else if (command == "tip") {
        const HWND tip = FindOwned(window, L"tooltips_class32");
        if (tip == nullptr) return 1;
        Print(TextOf(tip) + L"\n");
    } else if (command == "dialog" || (command == "save" && (argc == 3 || argc == 4))) {
        const HWND dialog = FindMessageBox(window);
        const HWND field = dialog != nullptr ? FileNameField(dialog) : nullptr;
        if (field == nullptr) return 1;
        if (command == "dialog") {
            Print(TextOf(dialog) + L"\n" + TextOf(field) + L"\n");
        } else {
            // The type first: choosing one may change the name's suffix.
            if (argc == 4) {
                const HWND types = ::GetDlgItem(dialog, cmb1);
                ::SendMessageW(types, CB_SETCURSEL, static_cast<WPARAM>(std::atoi(argv[3]) - 1), 0);
                // As a user's choice ends: Wine's dialog reads the type at the end of the
                // choice, Windows' at the change.
                for (const int notice : {CBN_SELCHANGE, CBN_SELENDOK}) {
                    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(cmb1, notice),
                                   reinterpret_cast<LPARAM>(types));
                }
            }
            ::SendMessageW(field, WM_SETTEXT, 0,
                           reinterpret_cast<LPARAM>(ostrel::Widened(argv[2]).c_str()));
            ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                           reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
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
