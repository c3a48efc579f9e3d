// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "analysis/system_error.h"

namespace ostrel {

namespace {

// Brings Windows errors to Linux wording in two steps, each a linear search of a constant table:
// ErrorNumber turns a Win32 code into an errno value, and ErrorText turns that value into text.
// Several codes share one errno value, so a bad drive and a missing file read the same. Each errno
// value used here, and EIO, also has a row in kTexts; a new one needs its row there too, or its
// wording comes from the C library.
constexpr std::array<std::pair<DWORD, int>, 20> kErrorNumbers{{
    {ERROR_FILE_NOT_FOUND, ENOENT},
    {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_INVALID_DRIVE, ENOENT},
    {ERROR_BAD_NETPATH, ENOENT},
    {ERROR_BAD_NET_NAME, ENOENT},
    {ERROR_NO_UNICODE_TRANSLATION, ENOENT},
    {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_SHARING_VIOLATION, EACCES},
    {ERROR_LOCK_VIOLATION, EACCES},
    {ERROR_INVALID_NAME, EINVAL},
    {ERROR_BAD_PATHNAME, EINVAL},
    {ERROR_DIRECTORY, ENOTDIR},
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
    {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
    {ERROR_DISK_FULL, ENOSPC},
    {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {ERROR_WRITE_PROTECT, EROFS},
    {ERROR_FILE_EXISTS, EEXIST},
    {ERROR_ALREADY_EXISTS, EEXIST},
    {ERROR_INVALID_HANDLE, EBADF},
}};

// Linux's texts where the Windows C library words them otherwise, or may.
constexpr std::array<std::pair<int, const char*>, 13> kTexts{{
    {ENOENT, "No such file or directory"},
    {EACCES, "Permission denied"},
    {EINVAL, "Invalid argument"},
    {ENOTDIR, "Not a directory"},
    {EISDIR, "Is a directory"},
    {ENAMETOOLONG, "File name too long"},
    {EMFILE, "Too many open files"},
    {EIO, "Input/output error"},
    {ENOSPC, "No space left on device"},
    {EROFS, "Read-only file system"},
    {EEXIST, "File exists"},
    {EBADF, "Bad file descriptor"},
    {ENOMEM, "Cannot allocate memory"},
}};

}  // namespace

std::string ErrorText(int error) {
    const auto* found = std::find_if(kTexts.begin(), kTexts.end(),
                                     [error](const auto& text) { return text.first == error; });
    // The result is a std::string of its own, so a later strerror call that reuses the library's
    // buffer cannot change it.
    return found == kTexts.end() ? std::strerror(error) : found->second;
}

int ErrorNumber(unsigned long code) {
    const auto* found = std::find_if(kErrorNumbers.begin(), kErrorNumbers.end(),
                                     [code](const auto& number) { return number.first == code; });
    // ERROR_SHARING_VIOLATION gives EACCES, for example, which reads "Permission denied". Code 0
    // has no row either and would become EIO, so call this only after a failure.
    return found == kErrorNumbers.end() ? EIO : found->second;
}

}  // namespace ostrel
