// SPDX-License-Identifier: GPL-3.0-or-later
#include "match/name_glob.h"

#include <cstddef>
#include <string>

namespace ostrel::match {

namespace {

// The code points of UTF-8 text; a byte that starts no valid sequence stands for itself.
std::u32string CodePoints(std::string_view text) {
    std::u32string points;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // The lead byte's high bits give the length; 0 marks a stray continuation byte or a lead
        // of no known form.
        std::size_t length = lead < 0x80       ? 1
                             : lead >> 5 == 6  ? 2
                             : lead >> 4 == 14 ? 3
                             : lead >> 3 == 30 ? 4
                                               : 0;
        char32_t point = length == 1   ? lead
                         : length == 2 ? lead & 0x1Fu
                         : length == 3 ? lead & 0x0Fu
                                       : lead & 0x07u;
        // Each further byte must exist and look like 10xxxxxx; it adds six bits. C3 A9 gives 3 <<
        // 6 | 0x29 = 0xE9.
        for (std::size_t i = 1; i < length; ++i) {
            if (at + i >= text.size() ||
                (static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) {
                length = 0;
                break;
            }
            point = point << 6 | (static_cast<unsigned char>(text[at + i]) & 0x3Fu);
        }
        if (length == 0) {
            // Only this one byte is consumed, so the bytes after a broken sequence are each tried
            // as a new start.
            points.push_back(lead);
            ++at;
        } else {
            points.push_back(point);
            at += length;
        }
    }
    return points;
}

// Matches the set that starts just after "[" at glob[at] against c; sets end to just after
// its "]". False (and end untouched) when the set has no "]".
bool ReadSet(const std::u32string& glob, std::size_t at, char32_t c, bool& in, std::size_t& end) {
    bool negate = false;
    if (at < glob.size() && (glob[at] == U'!' || glob[at] == U'^')) {
        negate = true;
        ++at;
    }
    bool found = false;
    bool first = true;
    for (; at < glob.size(); first = false) {
        // A "]" in first position is a member, not the end: "[]a]" holds "]" and "a".
        if (glob[at] == U']' && !first) {
            in = found != negate;
            end = at + 1;
            return true;
        }
        char32_t low = glob[at];
        if (low == U'\\' && at + 1 < glob.size()) low = glob[++at];
        char32_t high = low;
        // A "-" just before the closing "]" makes no range, so "[a-]" holds "a" and "-". A range
        // whose ends are reversed holds nothing.
        if (at + 2 < glob.size() && glob[at + 1] == U'-' && glob[at + 2] != U']') {
            high = glob[at + 2];
            at += 2;
        }
        // No early return on a hit: the scan must still reach the "]" to set end and to know that
        // the set is closed.
        found = found || (low <= c && c <= high);
        ++at;
    }
    return false;
}

}  // namespace

bool GlobMatches(std::string_view glob_text, std::string_view text_bytes) {
    const std::u32string glob = CodePoints(glob_text);
    const std::u32string text = CodePoints(text_bytes);
    // Greedy matching with one step back to the last "*": linear enough for names.
    std::size_t g = 0;
    std::size_t t = 0;
    std::size_t star = std::u32string::npos;
    std::size_t star_text = 0;
    while (t < text.size()) {
        if (g < glob.size()) {
            const char32_t c = glob[g];
            if (c == U'*') {
                // The "*" first takes nothing; star and star_text remember where to resume. A
                // later "*" replaces an earlier one, which then needs no retry.
                star = ++g;
                star_text = t;
                continue;
            }
            if (c == U'?') {
                ++g;
                ++t;
                continue;
            }
            if (c == U'[') {
                bool in = false;
                std::size_t end = 0;
                // A closed set that does not hold the character falls through to the step back;
                // only an unclosed one is compared as a plain "[".
                if (ReadSet(glob, g + 1, text[t], in, end)) {
                    if (in) {
                        g = end;
                        ++t;
                        continue;
                    }
                } else if (text[t] == U'[') {
                    ++g;
                    ++t;
                    continue;
                }
            } else {
                // A "\" at the very end of the glob has nothing to escape and stands for itself.
                const bool escaped = c == U'\\' && g + 1 < glob.size();
                if (glob[escaped ? g + 1 : g] == text[t]) {
                    g += escaped ? 2 : 1;
                    ++t;
                    continue;
                }
            }
        }
        if (star == std::u32string::npos) return false;
        // Lets the last "*" take one more character and retries what follows it. With "*ab" on
        // "aab", "b" fails at the second "a", so matching resumes there and succeeds. This also
        // runs when the glob is used up before the text.
        g = star;
        t = ++star_text;
    }
    while (g < glob.size() && glob[g] == U'*') ++g;
    // The text is used up here, so any glob left after trailing stars would need another
    // character. Empty text thus matches only an empty glob or one of stars alone.
    return g == glob.size();
}

}  // namespace ostrel::match
