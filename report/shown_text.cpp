// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/shown_text.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "results/name_decoding.h"

namespace ostrel {

namespace {

// Turns log bytes, paths and numbers into the text that the report's writers put out. Printable
// ASCII names pass unchanged and others go through DecodeName, a choice that MapText and RivalText
// take over from ShownName. Width and Shortened count characters by their first bytes, so they
// need text that is already UTF-8.
bool ShowsAsItIs(std::string_view bytes) {
    for (const char c : bytes) {
        // Bytes from 0x80 up fail whether char is signed (below 0x20) or unsigned (above 0x7E).
        if (c < 0x20 || c > 0x7E) return false;
    }
    return true;
}

bool IsCharacterStart(char c) {
    // Continuation bytes have the form 10xxxxxx: of C3 A9, only C3 counts.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

}  // namespace

std::string ShownName(std::string_view bytes) {
    return ShowsAsItIs(bytes) ? std::string(bytes) : DecodeName(bytes);
}

// The view points into bytes or scratch, so it holds only while both live unchanged; reusing
// scratch can invalidate an earlier result.
std::string_view ShownName(const std::string& bytes, std::string& scratch) {
    if (ShowsAsItIs(bytes)) return bytes;
    scratch = DecodeName(bytes);
    return scratch;
}

std::string MapText(const match::Match& match) {
    return MapText(match.map);
}

std::string MapText(std::string_view map) {
    return map.empty() ? "(none)" : ShownName(map);
}

std::string RivalText(const match::Rival& rival) {
    return ShownName(rival.name) + " (" + std::to_string(rival.frags) + ")";
}

const std::string& FileLabel::operator()(const std::string& file) {
    // Only the last path is remembered, and a different one overwrites the label behind references
    // returned earlier.
    if (file != file_) {
        file_ = file;
        label_ = shown_(file);
    }
    return label_;
}

std::size_t Width(std::string_view utf8) {
    std::size_t width = 0;
    for (const char c : utf8) width += IsCharacterStart(c) ? 1U : 0U;
    return width;
}

std::string Shortened(std::string_view utf8, std::size_t limit) {
    std::size_t characters = 0;
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        if (!IsCharacterStart(utf8[at])) continue;
        // Cutting where a character starts never splits one; "abcd" with limit 3 gives "abc" plus
        // the ellipsis.
        if (++characters > limit) return std::string(utf8.substr(0, at)) + "\xE2\x80\xA6";  // "…"
    }
    return std::string(utf8);
}

void AppendNumber(std::string& out, std::int64_t number) {
    // Most counts of a row are single digits, the weapons' mostly 0.
    if (number >= 0 && number < 10) {
        out += static_cast<char>('0' + number);
        return;
    }
    // The longest 64-bit number takes 20 characters with its sign, so to_chars cannot run out of
    // room.
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
    out.append(digits.data(), end);
}

void AppendCsvText(std::string& out, std::string_view text) {
    const char first = text.empty() ? '\0' : text.front();
    const bool formula = first == '=' || first == '+' || first == '-' || first == '@' ||
                         first == '\t' || first == '\r';
    // One look at each byte: find_first_of would search the four bytes for each of the text's.
    const bool quoted = std::any_of(text.begin(), text.end(), [](char c) {
        return c == ',' || c == '"' || c == '\r' || c == '\n';
    });
    if (!quoted) {
        if (formula) out += '\'';
        out += text;
        return;
    }
    out += '"';
    // The ' goes inside the quotes to be the cell's first character: =A,B becomes "'=A,B".
    if (formula) out += '\'';
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace ostrel
