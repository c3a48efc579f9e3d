// SPDX-License-Identifier: GPL-3.0-or-later
// The arguments in UTF-8 and the output in binary mode; Windows' own calls are kept here.
#include "report/startup.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#endif

namespace ostrel {

#ifdef _WIN32
namespace {

std::string Utf8(const wchar_t* wide) {
    const auto length = static_cast<int>(std::wcslen(wide));
    if (length == 0) return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0) {
        ::WideCharToMultiByte(CP_UTF8, 0, wide, length, text.data(), size, nullptr, nullptr);
    }
    return text;
}

}  // namespace
#endif

StartupArguments::StartupArguments(int argc, char* argv[]) {
#ifdef _WIN32
    int wideCount = 0;
    if (wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &wideCount)) {
        for (int i = 0; i < wideCount; ++i) arguments_.push_back(Utf8(wide[i]));
        ::LocalFree(wide);
    }
    // Without a wide command line the ANSI one is still better than none.
    if (arguments_.empty()) arguments_.assign(argv, argv + argc);
#else
    arguments_.assign(argv, argv + argc);
#endif
    for (std::string& argument : arguments_) pointers_.push_back(argument.data());
    pointers_.push_back(nullptr);
}

void UseBinaryOutput() {
#ifdef _WIN32
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
#endif
}

}  // namespace ostrel
