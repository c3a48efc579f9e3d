// Turning a player's name, bytes from the log, into text for display.
#pragma once

#include <string>
#include <string_view>

namespace ostrel {

// Decodes Windows-1250 (Central European) bytes to UTF-8. Bytes that code page leaves
// undefined, and control characters, which would break a one-line label, become U+FFFD.
std::string DecodeName(std::string_view bytes);

}  // namespace ostrel
