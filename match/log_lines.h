// SPDX-License-Identifier: GPL-3.0-or-later
// The one place where the match statistics cut a log into lines. Every CR and every LF ends a
// line, wherever they occur, so that a log made of pieces with CR LF, LF and lone CR ends reads
// as each of its pieces would (a CR LF ends a line once: the empty line between is passed
// over). The results table's analysis keeps its own reading, which decides on one kind of line
// end per file.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "analysis/line_cutter.h"
#include "analysis/text_source.h"

namespace ostrel::match {

// The longest line that can be an event. The game prints a message of at most 4096 bytes, and
// an event's line is far shorter: two names (the game keeps 15 bytes of a name) around the
// longest message and suffix, about 70 bytes. A longer line is passed over unread, in linear
// time and without holding it, whatever its length.
inline constexpr std::size_t kLongestLine = 4096;

// Bit i set when block[i] is a CR or an LF, for the 64 bytes at block (readable).
inline std::uint64_t LineEndMask(const char* block) {
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi8(kCR);
    const __m128i lf = _mm_set1_epi8(kLF);
    std::uint64_t mask = 0;
    for (int part = 0; part < 4; ++part) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
        const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf));
        mask |= std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(ends))} << (16 * part);
    }
    return mask;
#else
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < 64; ++i) {
        mask |= std::uint64_t{block[i] == kCR || block[i] == kLF} << i;
    }
    return mask;
#endif
}

// Calls on_line(text) for each line that is not empty and not longer than kLongestLine, in
// order, with the text of the line without its end, and then on_piece_end() when the texts of
// the lines handed out so far are about to go. kReadSlack bytes after each line are readable.
// The source is read in pieces of chunk bytes; memory stays below chunk + 2 * kLongestLine
// whatever the lines. False when the source failed.
template <class OnLine, class OnPieceEnd>
bool ForEachLine(TextSource& source, OnLine&& on_line, OnPieceEnd&& on_piece_end,
                 std::size_t chunk) {
    std::size_t capacity = std::max<std::size_t>(ChunkFor(source, chunk), 1);
    std::vector<char> buffer(capacity + kReadSlack);
    std::size_t have = 0;     // bytes held, from the start of the line being read
    std::size_t scanned = 0;  // of which were searched for a line end
    std::uint64_t offset = 0;
    bool skipping = false;  // in a line too long to be an event, until its end
    for (;;) {
        std::size_t got = 0;
        if (!source.ReadAt(offset, buffer.data() + have, capacity - have, got)) return false;
        offset += got;
        have += got;
        const bool at_end = got == 0;
        std::size_t start = 0;
        const auto line_at = [&](std::size_t end) {
            if (skipping) {
                skipping = false;
            } else if (end > start && end - start <= kLongestLine) {
                on_line(std::string_view(buffer.data() + start, end - start));
            }
        };
        for (std::size_t block = scanned; block < have; block += 64) {
            std::uint64_t ends = LineEndMask(buffer.data() + block);
            if (const std::size_t left = have - block; left < 64) {
                ends &= (std::uint64_t{1} << left) - 1;
            }
            for (; ends != 0; ends &= ends - 1) {
                const std::size_t end = block + static_cast<std::size_t>(std::countr_zero(ends));
                line_at(end);
                start = end + 1;
            }
        }
        if (at_end) {
            line_at(have);
            on_piece_end();
            return true;
        }
        on_piece_end();
        const std::size_t rest = have - start;
        if (skipping || rest > kLongestLine) {
            skipping = true;
            have = 0;
        } else {
            std::memmove(buffer.data(), buffer.data() + start, rest);
            have = rest;
            if (have == capacity) {
                capacity *= 2;
                buffer.resize(capacity + kReadSlack);
            }
        }
        scanned = have;
    }
}

template <class OnLine>
bool ForEachLine(TextSource& source, OnLine&& on_line, std::size_t chunk = kChunk) {
    return ForEachLine(
        source, on_line, [] {}, chunk);
}

}  // namespace ostrel::match
