// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/markup.h"

#include "report/shown_text.h"
#include "results/name_decoding.h"

namespace ostrel {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

Markup Markup::Number(std::int64_t value) {
    Markup markup;
    AppendNumber(markup.text_, value);
    return markup;
}

Markup EscapeHtml(std::string_view utf8) {
    const std::string valid = ValidUtf8(utf8);
    std::string out;
    out.reserve(valid.size());
    for (std::size_t at = 0; at < valid.size(); ++at) {
        const auto byte = static_cast<unsigned char>(valid[at]);
        // C0 controls and DEL, and the C1 controls U+0080..U+009F (C2 80..C2 9F).
        if (byte < 0x20 || byte == 0x7F ||
            (byte == 0xC2 && static_cast<unsigned char>(valid[at + 1]) < 0xA0)) {
            out += kReplacement;
            if (byte == 0xC2) ++at;
            continue;
        }
        switch (valid[at]) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += valid[at];
        }
    }
    return Markup::Made(std::move(out));
}

}  // namespace ostrel
