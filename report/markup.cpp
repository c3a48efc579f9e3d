// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/markup.h"

#include <algorithm>

#include "report/shown_text.h"
#include "results/name_decoding.h"

namespace ostrel {

namespace {

// Appends numbers and outside text to a Markup's string. Printable ASCII without markup characters
// is copied whole; other text is made valid UTF-8, then escaped byte by byte. EscapeHtml runs the
// same append on an empty Markup.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

Markup Markup::Number(std::int64_t value) {
    Markup markup;
    markup.AppendNumber(value);
    return markup;
}

Markup& Markup::AppendNumber(std::int64_t value) {
    // Qualified, since the member of the same name hides the free function here.
    ostrel::AppendNumber(text_, value);
    return *this;
}

Markup& Markup::AppendEscaped(std::string_view utf8) {
    // Most texts of a page (names, numbers, keys) are printable ASCII with nothing to escape.
    const bool plain = std::all_of(utf8.begin(), utf8.end(), [](char c) {
        // Bytes from 0x80 up fail this test whether char is signed or not.
        return c >= 0x20 && c < 0x7F && c != '&' && c != '<' && c != '>' && c != '"' && c != '\'';
    });
    if (plain) {
        text_ += utf8;
        return *this;
    }
    const std::string valid = ValidUtf8(utf8);
    text_.reserve(text_.size() + valid.size());
    for (std::size_t at = 0; at < valid.size(); ++at) {
        // Where char is signed, bytes from 0x80 up would otherwise be negative and pass for C0
        // controls.
        const auto byte = static_cast<unsigned char>(valid[at]);
        // C0 controls and DEL, and the C1 controls U+0080..U+009F (C2 80..C2 9F).
        if (byte < 0x20 || byte == 0x7F ||
            (byte == 0xC2 && static_cast<unsigned char>(valid[at + 1]) < 0xA0)) {
            text_ += kReplacement;
            // Skips the second byte, so C2 85 gives one U+FFFD; C2 A0 is no control and is copied.
            if (byte == 0xC2) ++at;
            continue;
        }
        switch (valid[at]) {
            case '&':
                text_ += "&amp;";
                break;
            case '<':
                text_ += "&lt;";
                break;
            case '>':
                text_ += "&gt;";
                break;
            case '"':
                text_ += "&quot;";
                break;
            case '\'':
                text_ += "&#39;";
                break;
            default:
                text_ += valid[at];
        }
    }
    return *this;
}

Markup EscapeHtml(std::string_view utf8) {
    Markup markup;
    markup.AppendEscaped(utf8);
    return markup;
}

}  // namespace ostrel
