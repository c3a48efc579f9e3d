// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/win32_text.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

namespace ostrel {
namespace {

// UTF-16 of text; flags MB_ERR_INVALID_CHARS makes an invalid sequence fail the whole.
std::wstring Converted(std::string_view text, DWORD flags) {
    // The system call rejects a length of zero as an error, so empty text is answered before it.
    if (text.empty()) return {};
    const auto size = static_cast<int>(text.size());
    // With no buffer, this call only measures: the two bytes C3 A9 give a length of 1. As the size
    // is passed explicitly, no terminator is counted.
    const int length = ::MultiByteToWideChar(CP_UTF8, flags, text.data(), size, nullptr, 0);
    // Under MB_ERR_INVALID_CHARS a bad sequence makes the length 0, which ends here as an empty
    // string.
    if (length <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, flags, text.data(), size, wide.data(), length);
    return wide;
}

}  // namespace

std::wstring Widened(std::string_view text) {
    return Converted(text, 0);
}

std::wstring WidePath(std::string_view path) {
    return Converted(path, MB_ERR_INVALID_CHARS);
}

std::string Narrowed(std::wstring_view text) {
    if (text.empty()) return {};
    const auto size = static_cast<int>(text.size());
    // Measured first as in Converted, here in bytes: the single unit U+20AC gives 3.
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return {};
    std::string narrow(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

std::vector<std::string> WideArguments() {
    std::vector<std::string> arguments;
    int count = 0;
    // The array and its strings are one block, so a single LocalFree releases them once the loop
    // has copied each argument.
    if (wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
        // An empty argument is kept as an empty string, so later ones keep their positions.
        for (int i = 0; i < count; ++i) arguments.push_back(Narrowed(wide[i]));
        ::LocalFree(wide);
    }
    return arguments;
}

}  // namespace ostrel
