// SPDX-License-Identifier: GPL-3.0-or-later
// Text between the program and Windows: the program keeps its texts and paths in UTF-8, the
// system's calls take UTF-16, and a program's arguments come from the wide command line. The
// one place where Ostrel's Windows programs convert.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// UTF-8 to UTF-16 and back, for texts shown or read back: an invalid sequence becomes U+FFFD.
std::wstring Widened(std::string_view text);
std::string Narrowed(std::wstring_view text);

// A path given in UTF-8 as the system's calls take it; empty when it is empty or not valid
// UTF-8, since such a path names no file.
std::wstring WidePath(std::string_view path);

// The program's arguments in UTF-8, read from the wide command line: main's own are in the
// ANSI code page, which loses every character that page lacks. Empty when the system gives
// none.
std::vector<std::string> WideArguments();

}  // namespace ostrel
