// SPDX-License-Identifier: GPL-3.0-or-later
// Streaming a log in chunks and cutting it into lines exactly as ReadLine does: the chunk
// reader hands out regions of whole lines, and the line cutter finds each line in a region.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "analysis/bytes.h"
#include "analysis/log_reader.h"
#include "analysis/text_source.h"

namespace ostrel {

inline constexpr char kCR = '\r';
inline constexpr char kLF = '\n';

// The reading contract: code that looks at a line may read up to this many bytes past its end
// (a 64-byte block begun at its last byte, and a few bytes of look-ahead), so every buffer that
// holds lines (the reader's, the numbered lines' store, the line cache) keeps this many
// readable bytes after them. Readers of the slack check their reach against it with
// static_assert.
inline constexpr std::size_t kReadSlack = 96;
static_assert(kLineReach <= kReadSlack, "SameLine and LineHash read within the slack");

// How much a reader of a log reads at a time.
inline constexpr std::size_t kChunk = 256 * 1024;

// The chunk for a source: a short text needs no more buffer than its own length (plus the byte
// after it).
inline std::size_t ChunkFor(const TextSource& source, std::size_t chunk) {
    const std::uint64_t expected = source.ExpectedSize();
    return expected < chunk ? static_cast<std::size_t>(expected) + 1 : chunk;
}

// Whether the source holds a CR from offset on up to limit, read chunk by chunk (at least
// chunk bytes at a time) up to the first one; none when the source failed. A log with a CR
// anywhere has CR line ends.
std::optional<bool> HasCarriageReturn(TextSource& source, std::vector<char>& buffer,
                                      std::size_t chunk, std::uint64_t offset = 0,
                                      std::uint64_t limit = kNoLimit);

inline char Terminator(LineEnds ends) {
    return ends == LineEnds::CarriageReturn ? kCR : kLF;
}

// A stretch of whole lines in the buffer: it starts where a line starts and ends just after a
// terminator, or at the end of the text (final).
struct Region {
    const char* text = nullptr;
    std::size_t end = 0;
    std::uint64_t offset = 0;  // of text[0] in the log
    bool final = false;
};

// Reads the source chunk by chunk and hands out regions of whole lines. A line that does not fit
// stays in the buffer and the buffer grows until it does. A region ends one byte short of what
// was read, so that the byte after each terminator is known; kReadSlack more bytes are readable
// after everything read.
class ChunkReader {
  public:
    // Reads from start (where a line starts) up to limit into buffer, which one reader after
    // the other may use, so that its memory is new only once. Where limit_is_line_start, the
    // limit is not the end of the text but where a later line starts: the lines before it all
    // end with their terminator, and the last region is not final.
    ChunkReader(TextSource& source, std::vector<char>& buffer, std::size_t chunk, char terminator,
                std::uint64_t start, std::uint64_t limit, bool limit_is_line_start = false);

    // False after the last region, or when the source failed (ok).
    bool Next(Region& region);

    bool ok() const { return ok_; }
    // Where reading got to.
    std::uint64_t total() const { return offset_ + have_; }

  private:
    void Drop(std::size_t bytes);
    void Fill();

    // Checks the invariants of the fields below (in builds with assertions).
    void CheckInvariants() const;

    TextSource& source_;
    char terminator_;
    std::uint64_t limit_;
    bool limit_is_line_start_;
    // How much is read at most before a region is cut; doubles while a line does not fit.
    // Invariant: capacity_ + kReadSlack <= buffer_.size().
    std::size_t capacity_;
    std::vector<char>& buffer_;
    // Bytes read and held at buffer_[0..have_), of which the region handed out last took
    // consumed_. Invariant: consumed_ <= have_ <= capacity_.
    std::size_t have_ = 0;
    std::size_t consumed_ = 0;
    // Where buffer_[0] stands in the text. Invariant: offset_ + have_ <= limit_.
    std::uint64_t offset_;
    bool at_end_ = false;
    bool finished_ = false;
    bool ok_ = true;
};

// Bit i set when block[i] is the terminator, for the 64 bytes at block (readable).
inline std::uint64_t TerminatorMask(const char* block, char terminator) {
    static_assert(64 <= kReadSlack, "a block begun at a line's last byte stays in the slack");
#ifdef __SSE2__
    const __m128i wanted = _mm_set1_epi8(terminator);
    std::uint64_t mask = 0;
    for (int part = 0; part < 4; ++part) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
        const auto bits =
            static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)));
        mask |= std::uint64_t{bits} << (16 * part);
    }
    return mask;
#else
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < 64; ++i) mask |= std::uint64_t{block[i] == terminator} << i;
    return mask;
#endif
}

// A line of a region: its text without the dropped LF, up to its terminator.
struct LineSpan {
    std::size_t start = 0;  // where the line starts, with its dropped LF
    std::size_t text = 0;
    std::size_t end = 0;
    bool ended = false;  // by a terminator, not by the end of the text
    std::uint64_t hash = 0;
};

enum class Found { Nothing, EmptyLine, Line };

// Finds the lines of a region by ReadLine's rules.
class LineCutter {
  public:
    explicit LineCutter(LineEnds ends) : crlf_(ends == LineEnds::CarriageReturn) {}

    void Start(const Region& region) { region_ = region; }
    const Region& region() const { return region_; }

    // Calls on_line(found, span) for each line of a region that is not final, in order, while
    // it returns true; found is Found::EmptyLine at an empty line. False when on_line did.
    // Each 64 bytes are searched for terminators once, and the lines are taken from the mask,
    // so that finding where a line ends does not wait on where the one before it ended.
    template <class OnLine>
    bool ForEachLine(OnLine&& on_line) const {
        const char terminator = crlf_ ? kCR : kLF;
        LineSpan span;
        span.ended = true;
        std::size_t start = 0;
        for (std::size_t block = 0; block < region_.end; block += 64) {
            std::uint64_t ends = TerminatorMask(region_.text + block, terminator);
            if (const std::size_t left = region_.end - block; left < 64) {
                ends &= (std::uint64_t{1} << left) - 1;
            }
            for (; ends != 0; ends &= ends - 1) {
                const std::size_t end = block + static_cast<std::size_t>(std::countr_zero(ends));
                const bool empty = end == start && (crlf_ || region_.offset + start == 0);
                span.start = start;
                span.text = start + (crlf_ && region_.text[start] == kLF ? 1 : 0);
                span.end = end;
                if (!on_line(empty ? Found::EmptyLine : Found::Line, span)) return false;
                start = end + 1;
            }
        }
        return true;
    }

    // Finds the line that starts at start (just after a terminator), if the region holds one.
    Found Locate(std::size_t start, LineSpan& span) const {
        if (start >= region_.end && !region_.final) return Found::Nothing;
        if (!LineExists(start)) return Found::Nothing;
        const char first = region_.text[start];
        const bool empty = crlf_ ? first == kCR : region_.offset + start == 0 && first == kLF;
        if (empty) return Found::EmptyLine;
        // ReadLine drops the LF that follows the previous line's CR.
        span.start = start;
        span.text = start + (crlf_ && first == kLF ? 1 : 0);
        span.end = FindTerminator(span.text);
        span.ended = span.end < region_.end;
        return Found::Line;
    }

  private:
    // Whether a line starts at start, by ReadLine's rule that the last byte of the text never
    // begins a line (in the CR LF form of an LF log, a line begins at the LF before it).
    bool LineExists(std::size_t start) const {
        if (!region_.final) return true;
        const std::uint64_t at = region_.offset + start;
        const std::uint64_t size = region_.offset + region_.end;
        if (crlf_) return at + 1 < size;
        if (at == 0) return size >= 2 || (size == 1 && region_.text[0] == kLF);
        return at < size;
    }

    // The first terminator at or after from, or the region's end. Lines are short, so a look at
    // the next 64 bytes usually finds it; a call to memchr would cost more than the search.
    std::size_t FindTerminator(std::size_t from) const {
        for (std::size_t block = from; block < region_.end; block += 64) {
            std::uint64_t ends = TerminatorMask(region_.text + block, crlf_ ? kCR : kLF);
            if (const std::size_t left = region_.end - block; left < 64) {
                ends &= (std::uint64_t{1} << left) - 1;
            }
            if (ends != 0) return block + static_cast<std::size_t>(std::countr_zero(ends));
        }
        return region_.end;
    }

    bool crlf_;
    Region region_;
};

}  // namespace ostrel
