// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/name_decoding.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace ostrel {

namespace {

// Makes display text in UTF-8 from bytes by two routes. DecodeName looks up each Windows-1250 byte
// on its own, while ValidUtf8 and ShownUtf8 both go through Utf8Shown, which asks Utf8CharacterAt
// for the sequence at each position and then either copies it or puts U+FFFD there. The functions
// keep no state between calls, and bad input yields replacement characters, not an error.
constexpr char32_t kReplacement = 0xFFFD;

// Code points of the bytes 0x80..0xFF in Windows-1250.
constexpr std::array<char16_t, 128> kUpperHalf = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 0x88
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0xFFFD, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 0x98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // 0xA0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // 0xA8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // 0xB8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // 0xC0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // 0xC8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // 0xD0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // 0xD8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // 0xE0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // 0xE8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // 0xF0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // 0xF8
};

// Picks the shortest form by range and puts six bits into each following byte: U+0160 gives C5 A0.
// Surrogates and values above U+10FFFF are not checked here; the callers pass only table entries
// and kReplacement.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+FFFD takes this branch and becomes EF BF BD.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsControl(std::uint8_t byte) {
    return byte < 0x20 || byte == 0x7F;
}

}  // namespace

// Needs at < text.size(), as the first byte is read before any length check.
Utf8Character Utf8CharacterAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<std::uint8_t>(text[at]);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t code = 0;
    char32_t lowest = 0;
    // C0 and C1 could only start overlong forms of ASCII, and F5 upwards would lie beyond
    // U+10FFFF, so neither counts as a lead byte.
    if (lead >= 0xC2 && lead < 0xE0) {
        length = 2;
        code = lead & 0x1Fu;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3;
        code = lead & 0x0Fu;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead < 0xF5) {
        length = 4;
        code = lead & 0x07u;
        lowest = 0x10000;
    } else {
        return {};
    }
    // Written as a subtraction, which cannot wrap while at is inside the text; it keeps the loop
    // below from reading past the end.
    if (text.size() - at < length) return {};
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<std::uint8_t>(text[at + i]);
        if ((next & 0xC0u) != 0x80) return {};
        code = (code << 6) | (next & 0x3Fu);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // Overlong forms such as E0 80 AF, which gives 0x2F where three bytes need at least 0x800, and
    // F4 90 80 80, which gives 0x110000, are only caught once the whole value is known.
    if (code < lowest || surrogate || code > 0x10FFFF) return {};
    return {code, length};
}

// Must follow the same rule as DecodeName, byte for byte.
bool ShowsAsReplacement(unsigned char byte) {
    return byte >= 0x80 ? kUpperHalf[byte - 0x80u] == kReplacement : IsControl(byte);
}

std::string DecodeName(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto b = static_cast<std::uint8_t>(byte);
        if (b >= 0x80) {
            AppendUtf8(out, kUpperHalf[b - 0x80u]);
        } else if (IsControl(b)) {
            AppendUtf8(out, kReplacement);
        } else {
            out += byte;
        }
    }
    return out;
}

namespace {

// Whether a valid sequence is a control character: C0, DEL or C1 (U+0080..U+009F, which some
// terminals obey as well).
bool IsControlCharacter(std::string_view sequence) {
    const auto lead = static_cast<std::uint8_t>(sequence[0]);
    if (sequence.size() == 1) return IsControl(lead);
    // U+0080..U+009F are encoded as C2 80..C2 9F; C2 A0, the no-break space, is kept.
    return sequence.size() == 2 && lead == 0xC2 && static_cast<std::uint8_t>(sequence[1]) < 0xA0;
}

std::string Utf8Shown(std::string_view text, bool controls_replaced) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8CharacterAt(text, at).length;
        if (length == 0) {
            AppendUtf8(out, kReplacement);
            // Steps over one byte only, so the next is tried as a lead itself: E2 82 41 gives two
            // U+FFFD and then A.
            ++at;
        } else if (controls_replaced && IsControlCharacter(text.substr(at, length))) {
            AppendUtf8(out, kReplacement);
            at += length;
        } else {
            out.append(text, at, length);
            at += length;
        }
    }
    return out;
}

}  // namespace

std::string ValidUtf8(std::string_view text) {
    return Utf8Shown(text, false);
}

std::string ShownUtf8(std::string_view text) {
    return Utf8Shown(text, true);
}

}  // namespace ostrel
