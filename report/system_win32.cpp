// SPDX-License-Identifier: GPL-3.0-or-later
// ostrel-report's parts of its own on Windows. Following a log: the file is looked at four times
// a second (its identity is the volume's serial number and the file's index), and Ctrl+C or
// Ctrl+Break set an event that ends the wait at once. Output files by their UTF-8 paths, and
// the console, whose ANSI cursor moves are turned on. Text blocks from the heap.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "analysis/win32_text.h"
#include "report/log_follower.h"
#include "report/output_file.h"
#include "report/text_blocks.h"

namespace ostrel {

namespace {

constexpr std::chrono::milliseconds kPoll{250};

HANDLE stop_event = nullptr;  // set once Ctrl+C or Ctrl+Break came

BOOL WINAPI OnConsoleControl(DWORD kind) {
    if (kind != CTRL_C_EVENT && kind != CTRL_BREAK_EVENT && kind != CTRL_CLOSE_EVENT) return FALSE;
    ::SetEvent(stop_event);
    return TRUE;
}

}  // namespace

std::FILE* OpenPath(const std::string& path, const char* mode) {
    return ReopenPath(path, mode, nullptr);
}

std::FILE* ReopenPath(const std::string& path, const char* mode, std::FILE* stream) {
    const std::wstring wide = WidePath(path);
    const std::string narrow_mode(mode);
    const std::wstring wide_mode(narrow_mode.begin(), narrow_mode.end());
    if (wide.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    return stream == nullptr ? ::_wfopen(wide.c_str(), wide_mode.c_str())
                             : ::_wfreopen(wide.c_str(), wide_mode.c_str(), stream);
}

bool ReplacePath(const std::string& from, const std::string& to) {
    if (::MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(), MOVEFILE_REPLACE_EXISTING) !=
        0) {
        return true;
    }
    errno = ::GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
    return false;
}

void RemovePath(const std::string& path) {
    ::DeleteFileW(WidePath(path).c_str());
}

char* AllocateTextBlock(std::size_t size) {
    return static_cast<char*>(std::malloc(size));
}

void FreeTextBlock(char* block) {
    std::free(block);
}

bool TerminalWithMoves(std::FILE* stream) {
    HANDLE console = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    DWORD mode = 0;
    if (console == INVALID_HANDLE_VALUE || ::GetConsoleMode(console, &mode) == 0) return false;
    return ::SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

FileIdentity IdentityOf(const std::string& path) {
    const std::wstring wide = WidePath(path);
    if (wide.empty()) return {};
    // Opened for its attributes only, shared every way, so that the game is never in the way.
    HANDLE handle = ::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {};
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = ::GetFileInformationByHandle(handle, &info) != 0;
    ::CloseHandle(handle);
    if (!known) return {};
    return {true, info.dwVolumeSerialNumber,
            std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow,
            std::uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow};
}

void CatchStopSignals() {
    stop_event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

struct FileWatch::System {};

FileWatch::FileWatch(const std::string&) : system_(std::make_unique<System>()) {}

FileWatch::~FileWatch() = default;

FileWatch::Woken FileWatch::Wait(std::chrono::milliseconds timeout) {
    const auto wait = static_cast<DWORD>(std::min(timeout, kPoll).count());
    if (stop_event == nullptr) {
        ::Sleep(wait);
    } else if (::WaitForSingleObject(stop_event, wait) == WAIT_OBJECT_0) {
        return Woken::Stopped;
    }
    return timeout <= kPoll ? Woken::TimedOut : Woken::Changed;
}

}  // namespace ostrel
