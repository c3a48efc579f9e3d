// SPDX-License-Identifier: GPL-3.0-or-later
// The log file on Windows: the UTF-8 path opened as UTF-16, shared so that the game can go on
// writing its log, read at offsets with 64-bit positions, watched for writers through its size
// and time stamps. Devices (CON, NUL, COM1, pipes, \\.\...) are refused by name before anything
// opens them, and by type after, so that nothing waits on a console or a pipe. Error texts are
// those of the C library on Linux (system_error.h), so that a message reads the same on both
// systems. A temporary copy is a file in the user's temporary folder that Windows deletes when it
// is closed.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string_view>
#include <utility>

#include "analysis/log_reader.h"
#include "analysis/system_error.h"
#include "analysis/win32_text.h"

namespace ostrel {

namespace {

constexpr const char* kNotRegular = "it is not a regular file";

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// True for a path that Windows takes as a device: anything under \\.\, and the reserved names
// (CON, NUL, COM1, ...) in any folder, with any extension and trailing spaces or colon.
bool IsDevicePath(std::string_view path) {
    if (path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) && path[2] == '.' &&
        IsSeparator(path[3])) {
        return true;
    }
    const std::size_t slash = path.find_last_of("\\/:");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    name = name.substr(0, name.find('.'));
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    for (const std::string_view device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
        if (SameLetters(name, device)) return true;
    }
    return name.size() == 4 &&
           (SameLetters(name.substr(0, 3), "COM") || SameLetters(name.substr(0, 3), "LPT")) &&
           name[3] >= '1' && name[3] <= '9';
}

struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // 100 ns ticks
    std::int64_t changed = 0;
    bool folder = false;
};

bool StampOf(HANDLE handle, FileStamp& stamp) {
    FILE_STANDARD_INFO standard{};
    FILE_BASIC_INFO basic{};
    if (!::GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard) ||
        !::GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) {
        return false;
    }
    stamp.size = static_cast<std::uint64_t>(standard.EndOfFile.QuadPart);
    stamp.modified = basic.LastWriteTime.QuadPart;
    stamp.changed = basic.ChangeTime.QuadPart;
    stamp.folder = standard.Directory != FALSE;
    return true;
}

}  // namespace

LogFile::~LogFile() {
    if (handle_ != nullptr) ::CloseHandle(handle_);
}

bool LogFile::OpenRegular(const std::string& path, MessageSink& messages) {
    // Refused before opening: opening a console or a serial port may wait or change its state.
    if (IsDevicePath(path)) {
        ReportUnreadable(path, kNotRegular, messages);
        return false;
    }
    const std::wstring wide = WidePath(path);
    if (wide.empty()) {
        ReportUnreadable(path, ErrorText(ENOENT), messages);
        return false;
    }
    // Backup semantics let a folder open too, so that it is told apart from a missing file.
    HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        ReportUnreadable(path, ErrorText(ErrorNumber(::GetLastError())), messages);
        return false;
    }
    handle_ = handle;
    // Checked on the open file: a name that is no device may still lead to one.
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        ReportUnreadable(path, kNotRegular, messages);
        return false;
    }
    FileStamp stamp;
    if (!StampOf(handle, stamp)) {
        ReportUnreadable(path, ErrorText(ErrorNumber(::GetLastError())), messages);
        return false;
    }
    if (stamp.folder) {
        ReportUnreadable(path, "it is a folder", messages);
        return false;
    }
    size_ = stamp.size;
    modified_[0] = stamp.modified;
    changed_[0] = stamp.changed;
    return true;
}

bool LogFile::ReadAt(std::uint64_t offset, char* to, std::size_t size, std::size_t& got) const {
    // The offset travels with the call, so that two threads may read at once.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    const auto want = static_cast<DWORD>(std::min<std::size_t>(size, std::size_t{1} << 30));
    DWORD read = 0;
    if (::ReadFile(handle_, to, want, &read, &at)) {
        got = read;
        return true;
    }
    const DWORD code = ::GetLastError();
    if (code == ERROR_HANDLE_EOF) {
        got = 0;
        return true;
    }
    errno = ErrorNumber(code);
    return false;
}

bool LogFile::OpenTemporary() {
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH || ::GetTempFileNameW(folder, L"ost", 0, name) == 0) {
        errno = ErrorNumber(::GetLastError());
        return false;
    }
    HANDLE handle =
        ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = ErrorNumber(::GetLastError());
        ::DeleteFileW(name);
        return false;
    }
    handle_ = handle;
    copied_ = true;
    return true;
}

bool LogFile::Append(const char* data, std::size_t size) {
    while (size > 0) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(size_);
        at.OffsetHigh = static_cast<DWORD>(size_ >> 32);
        const auto want = static_cast<DWORD>(std::min<std::size_t>(size, std::size_t{1} << 30));
        DWORD written = 0;
        if (!::WriteFile(handle_, data, want, &written, &at)) {
            errno = ErrorNumber(::GetLastError());
            return false;
        }
        data += written;
        size -= written;
        size_ += written;
    }
    return true;
}

bool LogFile::ReadStandardInput(char* to, std::size_t size, std::size_t& got) {
    // The handle, not the C library's stdin: its bytes as they are, never translated as text.
    const auto want = static_cast<DWORD>(std::min<std::size_t>(size, std::size_t{1} << 30));
    DWORD read = 0;
    if (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), to, want, &read, nullptr)) {
        got = read;
        return true;
    }
    const DWORD code = ::GetLastError();
    // A pipe whose writer has gone has ended.
    if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF) {
        got = 0;
        return true;
    }
    errno = ErrorNumber(code);
    return false;
}

void LogFile::Swap(LogFile& other) {
    std::swap(handle_, other.handle_);
    std::swap(size_, other.size_);
    std::swap(modified_, other.modified_);
    std::swap(changed_, other.changed_);
    std::swap(copied_, other.copied_);
}

bool LogFile::Unchanged() const {
    // Nobody else may write to a copy.
    if (copied_) return true;
    FileStamp now;
    return StampOf(handle_, now) && now.size == size_ && now.modified == modified_[0] &&
           now.changed == changed_[0];
}

}  // namespace ostrel
