// SPDX-License-Identifier: GPL-3.0-or-later
// The one place where the match statistics cut a log into lines. Every CR and every LF ends a
// line, wherever they occur, so that a log made of pieces with CR LF, LF and lone CR ends reads
// as each of its pieces would (a CR LF ends a line once: the empty line between is passed
// over). The results table's analysis keeps its own reading, which decides on one kind of line
// end per file.
#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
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

// A log cut into lines as its bytes come: bytes are written into Room() and made known with
// Filled(); Cut() hands out every line they end and keeps the unfinished rest; Finish() hands
// out that rest too, at the end of the log. Only lines that are not empty and not longer than
// kLongestLine are handed out, without their end, and kReadSlack bytes after each are
// readable. A longer line is passed over without holding it, so that memory stays below
// chunk + 2 * kLongestLine whatever the lines.
class LineBuffer {
  public:
    // chunk: how many bytes Room() offers while no unfinished line is held.
    explicit LineBuffer(std::size_t chunk)
        : capacity_(std::max<std::size_t>(chunk, 1)), buffer_(capacity_ + kReadSlack) {}

    // Where the next bytes go. The texts of the lines handed out go: the unfinished rest moves
    // to the front, and the buffer grows when that rest fills it.
    std::span<char> Room() {
        CheckInvariants();
        if (consumed_ > 0) {
            std::memmove(buffer_.data(), buffer_.data() + consumed_, have_ - consumed_);
            have_ -= consumed_;
            scanned_ -= consumed_;
            consumed_ = 0;
        }
        if (have_ == capacity_) {
            capacity_ *= 2;
            buffer_.resize(capacity_ + kReadSlack);
        }
        return {buffer_.data() + have_, capacity_ - have_};
    }

    // The first bytes of the last Room() were written.
    void Filled(std::size_t bytes) {
        assert(bytes <= capacity_ - have_);
        have_ += bytes;
    }

    // Calls on_line(text) for each line ended in the bytes filled, in order, and keeps the
    // unfinished rest. The texts stay until the next Room().
    template <class OnLine>
    void Cut(OnLine&& on_line) {
        CheckInvariants();
        // Locals, so that the loop keeps them in registers across the calls of on_line.
        const char* const text = buffer_.data();
        const std::size_t have = have_;
        std::size_t start = consumed_;
        bool skipping = skipping_;
        // The bytes held were searched already and have no line end.
        for (std::size_t block = scanned_; block < have; block += 64) {
            std::uint64_t ends = LineEndMask(text + block);
            if (const std::size_t left = have - block; left < 64) {
                ends &= (std::uint64_t{1} << left) - 1;
            }
            for (; ends != 0; ends &= ends - 1) {
                const std::size_t end = block + static_cast<std::size_t>(std::countr_zero(ends));
                if (skipping) {
                    skipping = false;
                } else if (end > start && end - start <= kLongestLine) {
                    on_line(std::string_view(text + start, end - start));
                }
                start = end + 1;
            }
        }
        skipping = skipping || have - start > kLongestLine;
        consumed_ = skipping ? have : start;
        scanned_ = have;
        skipping_ = skipping;
        CheckInvariants();
    }

    // Cuts what was filled and hands out the unfinished rest as the last line; afterwards the
    // buffer reads as new.
    template <class OnLine>
    void Finish(OnLine&& on_line) {
        Cut(on_line);  // a line being passed over is consumed already
        if (have_ > consumed_) {
            on_line(std::string_view(buffer_.data() + consumed_, have_ - consumed_));
        }
        Clear();
    }

    // Forgets all bytes filled, as at the start of another log.
    void Clear() {
        have_ = scanned_ = consumed_ = 0;
        skipping_ = false;
    }

  private:
    static_assert(64 <= kReadSlack, "a block begun at the last byte filled stays in the slack");

    void CheckInvariants() const {
        assert(capacity_ + kReadSlack == buffer_.size());
        assert(consumed_ <= scanned_ && scanned_ <= have_ && have_ <= capacity_);
        // An unfinished line is held only while it may be an event.
        assert(scanned_ - consumed_ <= kLongestLine);
        assert(!skipping_ || consumed_ == scanned_);
    }

    // Grows while an unfinished line fills it: to at most 2 * kLongestLine beyond the chunk.
    std::size_t capacity_;
    std::vector<char> buffer_;
    // Bytes filled, from buffer_[0]; of which were searched for line ends, and of which were
    // handed out or passed over. The unfinished line is buffer_[consumed_..scanned_).
    std::size_t have_ = 0;
    std::size_t scanned_ = 0;
    std::size_t consumed_ = 0;
    bool skipping_ = false;  // in a line too long to be an event, until its end
};

// Calls on_line(text) for each line that LineBuffer hands out, in order, and then
// on_piece_end() when the texts of the lines handed out so far are about to go. The source is
// read in pieces of chunk bytes. False when the source failed.
template <class OnLine, class OnPieceEnd>
bool ForEachLine(TextSource& source, OnLine&& on_line, OnPieceEnd&& on_piece_end,
                 std::size_t chunk) {
    LineBuffer lines(ChunkFor(source, chunk));
    for (std::uint64_t offset = 0;;) {
        const std::span<char> room = lines.Room();
        std::size_t got = 0;
        if (!source.ReadAt(offset, room.data(), room.size(), got)) return false;
        if (got == 0) {
            lines.Finish(on_line);
            on_piece_end();
            return true;
        }
        offset += got;
        lines.Filled(got);
        lines.Cut(on_line);
        on_piece_end();
    }
}

template <class OnLine>
bool ForEachLine(TextSource& source, OnLine&& on_line, std::size_t chunk = kChunk) {
    return ForEachLine(
        source, on_line, [] {}, chunk);
}

}  // namespace ostrel::match
