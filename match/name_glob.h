// SPDX-License-Identifier: GPL-3.0-or-later
// Shell-style patterns for player names, as ostrel-report --hide takes them.
#pragma once

#include <string_view>

namespace ostrel::match {

// Whether the whole of text (UTF-8) matches glob (UTF-8), character by character: "*" any
// characters, "?" one character, "[abc]", "[a-z]" and "[!abc]" (or "[^abc]") one character of
// (or not of) a set; "\" takes the next character as it is. Case matters. A "[" without its
// "]" is a plain "[".
bool GlobMatches(std::string_view glob, std::string_view text);

}  // namespace ostrel::match
