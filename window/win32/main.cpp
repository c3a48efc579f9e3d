// SPDX-License-Identifier: GPL-3.0-or-later
// ostrel.exe: the desktop program on Windows. Reads the wide command line, answers --help and
// --version on the console it was started from (or in a message box when there is none), and
// otherwise shows the main window, with a file or folder from the command line opened in it.
#include <windows.h>

#include <string>
#include <vector>

#include "analysis/app_info.h"
#include "analysis/win32_text.h"
#include "report/console_output.h"
#include "window/logic/command_line.h"
#include "window/win32/frm_main.h"

namespace {

// Writes text where the user sees it: the output handle given by the parent (a console in its
// characters, as ostrel-report writes there; a pipe, a file or NUL as bytes), else the parent's
// console, else a message box.
void Tell(const std::string& text, DWORD stream, UINT icon) {
    const HANDLE given = ::GetStdHandle(stream);
    DWORD written = 0;
    if (given != nullptr && given != INVALID_HANDLE_VALUE &&
        (ostrel::WriteConsoleText(given, text) ||
         ::WriteFile(given, text.data(), static_cast<DWORD>(text.size()), &written, nullptr))) {
        return;
    }
    if (::AttachConsole(ATTACH_PARENT_PROCESS)) {
        const HANDLE console =
            ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (console != INVALID_HANDLE_VALUE) {
            const bool shown = ostrel::WriteConsoleText(console, text);
            ::CloseHandle(console);
            if (shown) return;
        }
    }
    ::MessageBoxW(nullptr, ostrel::Widened(text).c_str(),
                  ostrel::Widened(ostrel::kAppTitle).c_str(), MB_OK | icon);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    const std::vector<std::string> args = ostrel::WideArguments();
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());

    const ostrel::CommandLine line =
        ostrel::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    switch (line.action) {
        case ostrel::CommandLine::Action::Help:
            Tell(ostrel::UsageText(), STD_OUTPUT_HANDLE, MB_ICONINFORMATION);
            return 0;
        case ostrel::CommandLine::Action::Version:
            Tell(ostrel::VersionText(), STD_OUTPUT_HANDLE, MB_ICONINFORMATION);
            return 0;
        case ostrel::CommandLine::Action::UsageError:
            Tell(ostrel::UsageErrorText(line.error), STD_ERROR_HANDLE, MB_ICONERROR);
            return ostrel::kExitUsage;
        case ostrel::CommandLine::Action::Open:
            break;
    }
    const HWND window = ostrel::win32::StartUp(instance, line.path);
    return ostrel::win32::RunMessageLoop(window);
}
