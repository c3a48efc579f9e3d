// SPDX-License-Identifier: GPL-3.0-or-later
// Turning bytes from outside, a player's name from the log or a path as given, into text for
// display.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ostrel {

// Whether a byte of a name shows as U+FFFD: a control character, which would break a one-line
// label, or a byte that Windows-1250 leaves undefined.
bool ShowsAsReplacement(unsigned char byte);

// Decodes Windows-1250 (Central European) bytes to UTF-8. Bytes that code page leaves
// undefined, and control characters, which would break a one-line label, become U+FFFD.
std::string DecodeName(std::string_view bytes);

// A character of UTF-8 text: its code point and its length in bytes; a length of 0 where no
// whole, shortest, valid sequence starts there (the byte there shows as U+FFFD).
struct Utf8Character {
    char32_t code = 0;
    std::size_t length = 0;
};
Utf8Character Utf8CharacterAt(std::string_view text, std::size_t at);

// Text that should be UTF-8 (a path as given) as valid UTF-8: each byte that does not belong to
// a whole, shortest, valid sequence becomes U+FFFD, one for each such byte.
std::string ValidUtf8(std::string_view text);

// Text that should be UTF-8 (a path as given, a message that names one) as it is shown on a
// terminal: valid UTF-8 as ValidUtf8 makes it, and each control character U+FFFD, as in a name.
std::string ShownUtf8(std::string_view text);

}  // namespace ostrel
