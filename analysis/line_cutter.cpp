// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/line_cutter.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace ostrel {

namespace {

// The last c among the first size bytes at text, or nullptr.
const void* LastOf(const char* text, char c, std::size_t size) {
#ifdef _WIN32
    // Windows has no memrchr; the last line end is rarely far from the end.
    const std::size_t at = std::string_view(text, size).rfind(c);
    return at == std::string_view::npos ? nullptr : text + at;
#else
    return memrchr(text, c, size);
#endif
}

}  // namespace

// An offset at or past the end is no failure: it returns true with got at 0, which
// ChunkReader::Fill takes as the end of the text.
bool MemorySource::ReadAt(std::uint64_t offset, char* to, std::size_t size, std::size_t& got) {
    got = 0;
    if (offset < text_.size()) {
        got = std::min<std::size_t>(size, text_.size() - static_cast<std::size_t>(offset));
        std::memcpy(to, text_.data() + offset, got);
    }
    return true;
}

ChunkReader::ChunkReader(TextSource& source, std::vector<char>& buffer, std::size_t chunk,
                         char terminator, std::uint64_t start, std::uint64_t limit,
                         bool limit_is_line_start)
    : source_(source),
      terminator_(terminator),
      limit_(limit),
      limit_is_line_start_(limit_is_line_start),
      capacity_(chunk),
      buffer_(buffer),
      offset_(start) {
    // The buffer belongs to the caller and only ever grows, so one that is already large enough is
    // used again without allocating.
    if (buffer_.size() < capacity_ + kReadSlack) buffer_.resize(capacity_ + kReadSlack);
}

void ChunkReader::CheckInvariants() const {
    assert(capacity_ + kReadSlack <= buffer_.size());
    assert(consumed_ <= have_ && have_ <= capacity_);
    assert(offset_ + have_ <= limit_);
}

// The bytes of the last region are dropped only here, so a region stays valid until the next call.
// After a failed read it returns false with ok_ cleared, which tells failure from a normal end.
bool ChunkReader::Next(Region& region) {
    CheckInvariants();
    if (finished_) return false;
    Drop(consumed_);
    for (;;) {
        Fill();
        if (!ok_) return false;
        if (at_end_) {
            finished_ = true;
            const bool final = !(limit_is_line_start_ && total() == limit_);
            region = {buffer_.data(), have_, offset_, final};
            return true;
        }
        // The last byte held is left out of the search, so at least one byte stays over for the
        // next region. With "ab\ncdef\n" in a capacity of 8, the cut falls after the first line
        // end, consumed_ becomes 3 and "cdef\n" moves to the front.
        const void* last = have_ > 1 ? LastOf(buffer_.data(), terminator_, have_ - 1) : nullptr;
        if (last != nullptr) {
            consumed_ =
                static_cast<std::size_t>(static_cast<const char*>(last) - buffer_.data()) + 1;
            region = {buffer_.data(), consumed_, offset_, false};
            return true;
        }
        // No line end to cut at, so the line is longer than the capacity. The bytes held stay and
        // Fill reads on behind them; a capacity of 0 could never grow this way.
        capacity_ *= 2;
        if (buffer_.size() < capacity_ + kReadSlack) buffer_.resize(capacity_ + kReadSlack);
    }
}

void ChunkReader::Drop(std::size_t bytes) {
    if (bytes == 0) return;
    std::memmove(buffer_.data(), buffer_.data() + bytes, have_ - bytes);
    have_ -= bytes;
    offset_ += bytes;
    consumed_ = 0;
}

// Short reads are repeated until the capacity is full. At limit_ the room is 0, nothing is read
// and got stays 0, so the limit ends the text just as the source's own end does.
void ChunkReader::Fill() {
    while (have_ < capacity_ && !at_end_) {
        const std::uint64_t next = offset_ + have_;
        const std::size_t room =
            static_cast<std::size_t>(std::min<std::uint64_t>(capacity_ - have_, limit_ - next));
        std::size_t got = 0;
        if (room > 0 && !source_.ReadAt(next, buffer_.data() + have_, room, got)) {
            ok_ = false;
            return;
        }
        have_ += got;
        at_end_ = got == 0;
    }
}

// Empty means a read failed, false that no carriage return came before the limit or the source's
// end. It overwrites the buffer, so no region in it may still be in use.
std::optional<bool> HasCarriageReturn(TextSource& source, std::vector<char>& buffer,
                                      std::size_t chunk, std::uint64_t offset,
                                      std::uint64_t limit) {
    if (buffer.size() < chunk) buffer.resize(chunk);
    while (offset < limit) {
        const auto room =
            static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), limit - offset));
        std::size_t got = 0;
        if (!source.ReadAt(offset, buffer.data(), room, got)) return std::nullopt;
        if (got == 0) return false;
        if (std::memchr(buffer.data(), kCR, got) != nullptr) return true;
        offset += got;
    }
    return false;
}

}  // namespace ostrel
