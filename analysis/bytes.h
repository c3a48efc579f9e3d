// SPDX-License-Identifier: GPL-3.0-or-later
// Byte tools of the line readers: words loaded from any address, comparisons, and the one hash
// by which lines and names are told apart. Lines and names are short: a word at a time costs
// less than a call to memcmp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace ostrel {

// How many bytes from the start of a line SameLine and LineHash may read, whatever its length.
inline constexpr std::size_t kLineReach = 64;

// The eight bytes at at, as a word.
inline std::uint64_t LoadWord(const char* at) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// A mask of a loaded word's first bytes bytes (all eight for 8 or more).
inline std::uint64_t LowBytes(std::size_t bytes) {
    return bytes >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * bytes)) - 1;
}

// The first bytes bytes at at as a word (up to eight), the rest zero; reads only those bytes.
inline std::uint64_t LoadBytes(const char* at, std::size_t bytes) {
    if (bytes >= 8) return LoadWord(at);
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
        word |= std::uint64_t{static_cast<unsigned char>(at[i])} << (8 * i);
    }
    return word;
}

// Bit i set when a[i] and b[i] differ, for the 64 bytes at a and b (readable).
inline std::uint64_t DifferentBytes64(const char* a, const char* b) {
#ifdef __SSE2__
    std::uint64_t same = 0;
    for (int part = 0; part < 4; ++part) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16 * part));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * part));
        const auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
        same |= std::uint64_t{bits} << (16 * part);
    }
    return ~same;
#else
    std::uint64_t differ = 0;
    for (std::size_t i = 0; i < 64; ++i) differ |= std::uint64_t{a[i] != b[i]} << i;
    return differ;
#endif
}

// Whether size bytes at a and b are the same; reads only those bytes.
inline bool SameBytes(const char* a, const char* b, std::size_t size) {
    if (size < 8) return (LoadBytes(a, size) ^ LoadBytes(b, size)) == 0;
    // Words, the last one ending at the end and overlapping the one before.
    for (std::size_t at = 0; at + 8 < size; at += 8) {
        if (LoadWord(a + at) != LoadWord(b + at)) return false;
    }
    return LoadWord(a + size - 8) == LoadWord(b + size - 8);
}

// Whether two lines of the given length hold the same bytes; kLineReach bytes are readable
// from both. Most lines are shorter than that: those are compared in one go, without a loop
// whose end the processor would have to guess.
inline bool SameLine(const char* a, const char* b, std::size_t length) {
    static_assert(kLineReach == 64, "a short line is compared as one block of 64 bytes");
    if (length < 64) return (DifferentBytes64(a, b) & ((std::uint64_t{1} << length) - 1)) == 0;
    std::uint64_t differ = 0;
    std::size_t at = 0;
    for (; at + 8 <= length; at += 8) differ |= LoadWord(a + at) ^ LoadWord(b + at);
    if (at < length) differ |= (LoadWord(a + at) ^ LoadWord(b + at)) & LowBytes(length - at);
    return differ == 0;
}

namespace bytes_detail {

// The hash of a text from its length, its first two words (zero past its end) and, for a text
// longer than sixteen bytes, its last sixteen bytes.
inline std::uint64_t Hash(std::size_t length, std::uint64_t first, std::uint64_t second,
                          const char* text) {
    std::uint64_t hash = length * 0x9E3779B97F4A7C15ULL;
    hash ^= first * 0xC2B2AE3D27D4EB4FULL;
    hash ^= second * 0x165667B19E3779F9ULL;
    if (length > 16) {
        const char* tail = text + length - 16;
        hash ^= LoadWord(tail) * 0xD6E8FEB86659FD93ULL;
        hash ^= LoadWord(tail + 8) * 0xFF51AFD7ED558CCDULL;
    }
    hash = (hash ^ (hash >> 29)) * 0xBF58476D1CE4E5B9ULL;
    return hash ^ (hash >> 32);
}

}  // namespace bytes_detail

// The length and the first and last sixteen bytes tell lines apart well enough, at a cost that
// does not grow with the line; equal hashes still need SameLine. Reads sixteen bytes from the
// line's start whatever its length (kLineReach covers them).
inline std::uint64_t LineHash(const char* line, std::size_t length) {
    return bytes_detail::Hash(length, LoadWord(line) & LowBytes(length),
                              length > 8 ? LoadWord(line + 8) & LowBytes(length - 8) : 0, line);
}

// The same hash of a text of which only its own bytes are readable, such as a std::string's.
inline std::uint64_t TextHash(std::string_view text) {
    const std::size_t length = text.size();
    return bytes_detail::Hash(length, LoadBytes(text.data(), length),
                              length > 8 ? LoadBytes(text.data() + 8, length - 8) : 0, text.data());
}

// TextHash for unordered containers of names, looked up by view without a copy.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
        return static_cast<std::size_t>(TextHash(name));
    }
};

}  // namespace ostrel
