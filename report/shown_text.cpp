// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/shown_text.h"

#include <array>
#include <charconv>
#include <cstring>

#include "results/name_decoding.h"

namespace ostrel {

namespace {

// Whether any byte of word lies outside 0x20..0x7E, eight at a time: the top bit of a byte
// below 0x20 survives taking 0x20 away, and that of a byte above 0x7E adding 0x01.
bool HasUnprintable(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101U;
    constexpr std::uint64_t kTops = 0x8080808080808080U;
    const std::uint64_t below = (word - 0x20 * kOnes) & ~word;
    const std::uint64_t above = ((word & ~kTops) + kOnes) | word;
    return ((below | above) & kTops) != 0;
}

bool ShowsAsItIs(std::string_view bytes) {
    // Names are short: a word at a time, the last one filled up with printable bytes.
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + at, 8);
        if (HasUnprintable(word)) return false;
    }
    if (at == bytes.size()) return true;
    std::array<char, 8> rest;
    rest.fill(' ');
    std::memcpy(rest.data(), bytes.data() + at, bytes.size() - at);
    std::uint64_t word = 0;
    std::memcpy(&word, rest.data(), 8);
    return !HasUnprintable(word);
}

bool IsCharacterStart(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

}  // namespace

std::string ShownName(std::string_view bytes) {
    return ShowsAsItIs(bytes) ? std::string(bytes) : DecodeName(bytes);
}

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
        if (++characters > limit) return std::string(utf8.substr(0, at)) + "\xE2\x80\xA6";  // "…"
    }
    return std::string(utf8);
}

void AppendNumber(std::string& out, std::int64_t number) {
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
    out.append(digits.data(), end);
}

void AppendCsvText(std::string& out, std::string_view text) {
    const bool formula =
        !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        if (formula) out += '\'';
        out += text;
        return;
    }
    out += '"';
    if (formula) out += '\'';
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace ostrel
