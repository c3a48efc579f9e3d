// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of a stretch of a log as numbers into a table of its distinct lines. Cutting lines
// and telling which of them are alike is most of an analysis run's work and needs no knowledge
// of the players, so a second thread can do it for the later part of a long log while the
// first part is analysed. The analysis then goes through the numbers and looks at the bytes of
// each distinct line only once.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "analysis/line_cutter.h"
#include "analysis/log_reader.h"
#include "analysis/text_source.h"

namespace ostrel {

// How far numbering may go before it leaves the rest of the text to the analysis itself.
struct NumberingLimits {
    std::uint64_t lines = 1 << 27;   // numbered lines, two bytes each
    std::uint32_t distinct = 32767;  // at most that: a number takes 15 bits
    std::size_t longest = 1024;      // bytes of one line; at most 32,767
    std::size_t bytes = 8 << 20;     // kept for all distinct lines: each its bytes and two
};

// The limits with room for at most one numbered line in eight bytes of a text of the given
// length: the numbers then take at most a quarter of its size. Where lines are shorter,
// numbering stops and the analysis reads on by itself.
inline NumberingLimits WithinAQuarter(NumberingLimits limits, std::uint64_t bytes) {
    limits.lines = std::min<std::uint64_t>(limits.lines, bytes / 8 + 1024);
    return limits;
}

// Takes memory for numbered lines from the system in one piece, of which only the part written
// takes memory; throws std::bad_alloc when there is none. Each system's way lives in
// numbered_lines_<system>.cpp.
std::uint16_t* MapLines(std::size_t bytes);
// Gives back the memory of numbered lines.
struct UnmapLines {
    std::size_t bytes = 0;
    void operator()(std::uint16_t* lines) const;
};

class NumberedLines {
  public:
    struct Line {
        const char* text;
        std::size_t length;
    };

    // Numbers the lines from start (where a line starts) up to end (where a line starts, or
    // kNoLimit). It stops before the last region of the text (whose end has rules of its own),
    // an empty line (the analysis' to judge), a line longer than limits.longest, at any other
    // limit, or once cancel is set; with mark_unknown, lines that a full table does not take
    // are marked kUnknown instead of stopping it. Never throws: a lack of memory just stops it.
    void Number(TextSource& source, std::size_t chunk, LineEnds ends, std::uint64_t start,
                std::uint64_t end, const NumberingLimits& limits, const std::atomic<bool>& cancel,
                bool mark_unknown = false) noexcept;

    // Called with the lines of each region as soon as they are numbered: lines() and start()
    // are then the region's. False stops the numbering.
    using RegionDone = std::function<bool(const NumberedLines&)>;

    // The same, region by region, marking unknown lines: each region's lines go to region_done
    // as soon as they are numbered, with the region (region()), and all of them stay for a
    // second look (all_lines()). Returns false when
    // region_done did; what region_done or a lack of memory throws passes on.
    bool NumberRegions(TextSource& source, std::vector<char>& buffer, std::size_t chunk,
                       LineEnds ends, std::uint64_t start, std::uint64_t end,
                       const NumberingLimits& limits, const RegionDone& region_done);

    // False when the source failed.
    bool ok() const { return ok_; }
    // During RegionDone: the region that holds the lines of lines().
    const Region& region() const { return region_; }
    // Where the lines of lines() start.
    std::uint64_t start() const { return start_; }
    // Where the lines of all_lines() start.
    std::uint64_t origin() const { return origin_; }
    // Where the first line that was not numbered starts.
    std::uint64_t stop() const { return stop_; }

    // The numbered lines in order, as entries: see NumberOf and DroppedLineFeed. Those of the
    // last region handed to RegionDone, or all of them.
    std::span<const std::uint16_t> lines() const { return all_lines().subspan(first_of_region_); }
    std::span<const std::uint16_t> all_lines() const { return {lines_.get(), line_count_}; }
    static std::uint32_t NumberOf(std::uint16_t entry) { return entry >> 1u; }
    // The number of a line that a full table did not take (Number with mark_unknown): the next
    // entry holds its length, and the line must be read again to be looked at.
    static constexpr std::uint32_t kUnknown = 0x7fff;
    // 1 when the line starts with the LF that ReadLine drops after a CR, else 0. With the
    // line's length and terminator it tells where the next line starts.
    static std::uint32_t DroppedLineFeed(std::uint16_t entry) { return entry & 1u; }

    std::size_t distinct() const { return offsets_.size(); }
    // The bytes of a distinct line, without terminator and dropped LF; kReadSlack bytes are
    // readable after them.
    Line Distinct(std::uint32_t number) const { return Kept(offsets_[number]); }

  private:
    // A distinct line is kept as its length (two bytes) and its bytes.
    Line Kept(std::size_t offset) const {
        std::uint16_t length = 0;
        std::memcpy(&length, store_.get() + offset, sizeof length);
        return {store_.get() + offset + sizeof length, length};
    }
    // A line cut but not numbered yet.
    struct Pending {
        const char* text = nullptr;
        std::size_t length = 0;
        std::uint64_t hash = 0;
        std::uint32_t dropped = 0;
        std::uint64_t stop = 0;  // where the next line starts
        bool waiting = false;
    };
    // The number of a line (with its LineHash), found or newly given; false when the limits
    // allow no new one.
    bool NumberFor(const char* line, std::size_t length, std::uint64_t hash, std::uint32_t& number);
    void Slot(std::uint64_t hash, std::uint32_t number, std::uint32_t offset);
    void GrowSlots();
    void MakeRoomToKeep(std::size_t bytes);
    void Prepare(std::uint64_t start, const NumberingLimits& limits);
    bool Run(TextSource& source, std::vector<char>& buffer, std::size_t chunk, LineEnds ends,
             std::uint64_t end, const std::atomic<bool>& cancel, const RegionDone* region_done);

    // Checks the invariants of the fields below (in builds with assertions).
    void CheckInvariants() const;

    NumberingLimits limits_;
    // Where all_lines() and lines() start, and where the first line not numbered starts.
    // Invariant: origin_ <= start_ <= stop_.
    std::uint64_t origin_ = 0;
    std::uint64_t start_ = 0;
    std::uint64_t stop_ = 0;
    bool ok_ = true;
    bool mark_unknown_ = false;
    Region region_;
    // Taken from the system in one piece as large as the limit allows, of which only the part
    // written takes memory; in large pages where the system has them, since faulting in
    // megabytes of small pages costs much of the numbering's time. Two bytes a line, as new
    // memory costs more than its bytes suggest.
    // Invariant: first_of_region_ <= line_count_ <= limits_.lines.
    std::unique_ptr<std::uint16_t, UnmapLines> lines_;
    std::size_t line_count_ = 0;
    std::size_t first_of_region_ = 0;
    // Where each distinct line is kept. Invariant: offsets_.size() <= limits_.distinct.
    std::vector<std::uint32_t> offsets_;
    // Open addressing, each slot 0 or a line's hash tag (16 bits), number plus one (16 bits)
    // and offset (32 bits): one look at a slot tells a different line apart and leads straight
    // to the bytes of a likely same one. Grows as lines come, so that it stays small and near.
    // Invariant: at most half the slots are taken, and slot_mask_ + 1 == slots_.size(), a power
    // of two.
    std::vector<std::uint64_t> slots_;
    std::size_t slot_mask_ = 0;
    // The distinct lines, one after the other, in memory that grows as they come, with the read
    // slack after the last. Invariant: stored_ <= limits_.bytes, and without a store nothing is
    // stored; with one, stored_ + kReadSlack <= store_size_.
    std::unique_ptr<char[]> store_;
    std::size_t store_size_ = 0;
    std::size_t stored_ = 0;
};

}  // namespace ostrel
