// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/engine/numbered_lines.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

#include "analysis/line_cutter.h"

namespace ostrel {

namespace {

// Kept lines are read past their end as lines in the reader's buffer are.
constexpr std::size_t kReadable = kReadSlack;

}  // namespace

// Runs the numbering with no callback, so lines() and all_lines() stay the same span and all the
// lines remain in the object. An exception leaves stop_ just after the last recorded line, because
// Run moves it after writing an entry.
void NumberedLines::Number(TextSource& source, std::size_t chunk, LineEnds ends,
                           std::uint64_t start, std::uint64_t end, const NumberingLimits& limits,
                           const std::atomic<bool>& cancel, bool mark_unknown) noexcept {
    try {
        Prepare(start, limits);
        mark_unknown_ = mark_unknown;
        std::vector<char> buffer;
        Run(source, buffer, chunk, ends, end, cancel, nullptr);
    } catch (...) {
        // Whatever was numbered up to stop_ holds; the analysis reads on from there.
    }
}

// The buffer is the caller's, and no cancel flag is taken: the callback's false is the way to end
// early. Nothing is caught here, so an exception from the callback leaves through Run.
bool NumberedLines::NumberRegions(TextSource& source, std::vector<char>& buffer, std::size_t chunk,
                                  LineEnds ends, std::uint64_t start, std::uint64_t end,
                                  const NumberingLimits& limits, const RegionDone& region_done) {
    Prepare(start, limits);
    mark_unknown_ = true;
    const std::atomic<bool> never{false};
    return Run(source, buffer, chunk, ends, end, never, &region_done);
}

// Sets limits, offsets and an empty slot table, but leaves line_count_, offsets_ and the kept
// lines alone, so one object serves one stretch.
void NumberedLines::Prepare(std::uint64_t start, const NumberingLimits& limits) {
    limits_ = limits;
    // Numbers then run from 0 to 32766, so no real line gets 0x7fff, which is kUnknown.
    limits_.distinct = std::min<std::uint32_t>(limits_.distinct, 32767);
    limits_.bytes = std::min<std::size_t>(limits_.bytes, UINT32_MAX);  // a slot holds the offset
    // A length must fit the two bytes kept before each line and the entry that follows an unknown
    // line.
    limits_.longest = std::min<std::size_t>({limits_.longest, limits_.bytes, 32767});
    origin_ = start_ = stop_ = start;
    slots_.assign(1024, 0);
    slot_mask_ = slots_.size() - 1;
}

// Growing moves the kept lines, which is why slots and offsets_ hold offsets; a pointer from
// Distinct does not outlive a growth.
void NumberedLines::MakeRoomToKeep(std::size_t bytes) {
    if (stored_ + bytes + kReadable <= store_size_) return;
    const std::size_t size = std::max(2 * store_size_, stored_ + bytes + kReadable + 64 * 1024);
    auto store = std::make_unique_for_overwrite<char[]>(size);
    // The old slack is not copied, as NumberFor writes new slack after the line it adds.
    if (stored_ > 0) std::memcpy(store.get(), store_.get(), stored_);
    store_ = std::move(store);
    store_size_ = size;
}

void NumberedLines::CheckInvariants() const {
    assert(origin_ <= start_ && start_ <= stop_);
    assert(first_of_region_ <= line_count_ && line_count_ <= limits_.lines);
    assert(offsets_.size() <= limits_.distinct);
    assert(2 * offsets_.size() <= slots_.size() && slot_mask_ + 1 == slots_.size());
    assert(std::has_single_bit(slots_.size()));
    assert(stored_ <= limits_.bytes);
    assert(store_ ? stored_ + kReadable <= store_size_ : stored_ == 0);
}

// Cuts each region into lines and numbers them until a limit, a line it must not take, the final
// region or cancel, which is looked at between regions. False means that the callback refused; in
// the other cases the result is true and stop_ tells how far it came.
bool NumberedLines::Run(TextSource& source, std::vector<char>& buffer, std::size_t chunk,
                        LineEnds ends, std::uint64_t end, const std::atomic<bool>& cancel,
                        const RegionDone* region_done) {
    ChunkReader reader(source, buffer, chunk, Terminator(ends), start_, end, end != kNoLimit);
    LineCutter cutter(ends);
    Region region;
    while (!cancel.load(std::memory_order_relaxed) && reader.Next(region) && !region.final) {
        // Memory is taken once there is a region to number: most short logs have none.
        if (!lines_ && limits_.lines > 0) {
            const auto bytes = static_cast<std::size_t>(limits_.lines) * sizeof(std::uint16_t);
            lines_ = {MapLines(bytes), UnmapLines{bytes}};
        }
        cutter.Start(region);
        // Each line is numbered one line late, so that its slot is fetched from memory while
        // the line after it is cut.
        Pending pending;
        // Records the waiting line and then moves stop_ past it; on false stop_ still points at
        // that line's start. The line limit is tested before NumberFor, so the table gains no line
        // that has no entry.
        const auto number_pending = [&] {
            if (!pending.waiting) return true;
            pending.waiting = false;
            std::uint32_t number = 0;
            if (line_count_ >= limits_.lines) return false;
            if (!NumberFor(pending.text, pending.length, pending.hash, number)) {
                // A full table: the line goes in as unknown, with its length after it.
                if (!mark_unknown_ || line_count_ + 2 > limits_.lines) return false;
                lines_.get()[line_count_++] =
                    static_cast<std::uint16_t>(kUnknown << 1 | pending.dropped);
                lines_.get()[line_count_++] = static_cast<std::uint16_t>(pending.length);
                stop_ = pending.stop;
                return true;
            }
            // Number 5 with a dropped LF becomes 5 << 1 | 1 = 11, and without one 10.
            lines_.get()[line_count_++] = static_cast<std::uint16_t>(number << 1 | pending.dropped);
            stop_ = pending.stop;
            return true;
        };
        bool going = cutter.ForEachLine([&](Found found, const LineSpan& span) {
            const std::size_t length = span.end - span.text;
            if (found == Found::EmptyLine || length > limits_.longest) {
                // The line before this one is still good and gets its number; the result does not
                // matter, since cutting ends either way.
                number_pending();
                return false;
            }
            const char* text = region.text + span.text;
            const std::uint64_t hash = LineHash(text, length);
            // The waiting line may make the table grow right after this, which just wastes the
            // hint: NumberFor computes the place again.
            __builtin_prefetch(&slots_[hash & slot_mask_]);
            if (!number_pending()) return false;
            pending = {text,
                       length,
                       hash,
                       static_cast<std::uint32_t>(span.text - span.start),
                       region.offset + span.end + 1,
                       true};
            return true;
        });
        // The region's last line is still waiting, and its text points into this region, so it
        // must be numbered before the next one is read.
        if (going) going = number_pending();
        CheckInvariants();
        // Lines numbered before a limit struck are handed over too, which is why going is tested
        // after this. first_of_region_ and start_ move on after the call, so that during it
        // lines() and start() describe this region.
        if (region_done != nullptr && line_count_ > first_of_region_) {
            region_ = region;
            if (!(*region_done)(*this)) return false;
            first_of_region_ = line_count_;
            start_ = stop_;
        }
        if (!going) return true;
    }
    ok_ = reader.ok();
    return true;
}

// Probes from the hash's low bits until an empty slot; the top 16 bits weed out most other lines
// before any bytes are compared. A full table still finds the lines it has.
bool NumberedLines::NumberFor(const char* line, std::size_t length, std::uint64_t hash,
                              std::uint32_t& number) {
    const std::uint64_t tag = hash >> 48;
    for (std::size_t at = hash & slot_mask_;; at = (at + 1) & slot_mask_) {
        const std::uint64_t slot = slots_[at];
        if (slot == 0) break;
        if (slot >> 48 != tag) continue;
        const Line kept = Kept(static_cast<std::uint32_t>(slot));
        if (kept.length == length && SameLine(line, kept.text, length)) {
            // Stored plus one, so that number 0 at offset 0 with a zero tag does not look like an
            // empty slot.
            number = static_cast<std::uint32_t>(slot >> 32 & 0xffff) - 1;
            return true;
        }
    }
    const std::size_t kept_size = sizeof(std::uint16_t) + length;
    // Tested before anything changes, so a refused line leaves the table as it was.
    if (offsets_.size() >= limits_.distinct || stored_ + kept_size > limits_.bytes) return false;
    // With 1024 slots the 513th line doubles the table, since 2 * 513 > 1024. Half the slots stay
    // empty, so every probe comes to an end.
    if (2 * (offsets_.size() + 1) > slots_.size()) GrowSlots();
    MakeRoomToKeep(kept_size);
    char* kept = store_.get() + stored_;
    const auto kept_length = static_cast<std::uint16_t>(length);
    std::memcpy(kept, &kept_length, sizeof kept_length);
    std::memcpy(kept + sizeof kept_length, line, length);
    // What lies after the line is read, though never used: let it be defined bytes.
    std::memset(kept + kept_size, 0, kReadable);
    number = static_cast<std::uint32_t>(offsets_.size());
    offsets_.push_back(static_cast<std::uint32_t>(stored_));
    Slot(hash, number, static_cast<std::uint32_t>(stored_));
    stored_ += kept_size;
    return true;
}

// Does not look for an equal line: the caller has made sure that there is none and that a slot is
// free.
void NumberedLines::Slot(std::uint64_t hash, std::uint32_t number, std::uint32_t offset) {
    std::size_t at = hash & slot_mask_;
    while (slots_[at] != 0) at = (at + 1) & slot_mask_;
    slots_[at] = (hash >> 48) << 48 | std::uint64_t{number + 1} << 32 | offset;
}

// A slot holds just 16 bits of the hash, so each kept line is hashed again. Numbers and offsets
// stay, and entries already written remain valid.
void NumberedLines::GrowSlots() {
    slots_.assign(slots_.size() * 2, 0);
    slot_mask_ = slots_.size() - 1;
    for (std::uint32_t number = 0; number < offsets_.size(); ++number) {
        const Line kept = Kept(offsets_[number]);
        Slot(LineHash(kept.text, kept.length), number, offsets_[number]);
    }
}

}  // namespace ostrel
