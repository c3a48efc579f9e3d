// SPDX-License-Identifier: GPL-3.0-or-later
// ostrel-report's parts of its own on Windows. Following a log: the file is looked at four times
// a second (its identity is the volume's serial number and the file's index), and Ctrl+C or
// Ctrl+Break set an event that ends the wait at once. Output files by their UTF-8 paths, and
// the console, whose ANSI cursor moves are turned on. Text blocks from the heap.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "analysis/system_error.h"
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

// A stream that writes bytes, untranslated, to handle, which it owns; nullptr with errno set.
std::FILE* StreamOf(HANDLE handle) {
    const int fd =
        ::_open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(handle);
        return nullptr;
    }
    std::FILE* stream = ::_fdopen(fd, "wb");
    if (stream == nullptr) ::_close(fd);
    return stream;
}

}  // namespace

OutputPlace PlaceOutput(const std::string& path) {
    OutputPlace place;
    const std::wstring wide = WidePath(path);
    if (wide.empty()) {
        errno = ENOENT;
        return place;
    }
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        errno = EISDIR;
        return place;
    }
    // Asked what it is with no access that others' sharing of the file could refuse.
    HANDLE handle = ::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
    const DWORD code = handle == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
    const bool disk = handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) == FILE_TYPE_DISK;
    if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
    if (!disk && code != ERROR_FILE_NOT_FOUND) {
        // A device (NUL, CON, a pipe) is written through a handle of its own; one that does not
        // open (CON without a console) is never made a file.
        handle = ::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            errno = ErrorNumber(::GetLastError());
            return place;
        }
        if (::GetFileType(handle) != FILE_TYPE_DISK) {
            place.stream = StreamOf(handle);
            if (place.stream != nullptr) place.kind = OutputPlace::Kind::Direct;
            return place;
        }
        ::CloseHandle(handle);
    }
    place.kind = OutputPlace::Kind::File;
    place.file = path;
    return place;
}

std::FILE* CreatePath(const std::string& path) {
    const std::wstring wide = WidePath(path);
    if (wide.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    // Shared for deleting, so that it can be renamed while open.
    HANDLE handle =
        ::CreateFileW(wide.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                      nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = ErrorNumber(::GetLastError());
        return nullptr;
    }
    return StreamOf(handle);
}

std::FILE* ReopenPath(const std::string& path, const char* mode, std::FILE* stream) {
    const std::wstring wide = WidePath(path);
    const std::string narrow_mode(mode);
    const std::wstring wide_mode(narrow_mode.begin(), narrow_mode.end());
    if (wide.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    return ::_wfreopen(wide.c_str(), wide_mode.c_str(), stream);
}

bool ReplacePath(const std::string& from, const std::string& to) {
    if (::MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(), MOVEFILE_REPLACE_EXISTING) !=
        0) {
        return true;
    }
    errno = ErrorNumber(::GetLastError());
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
