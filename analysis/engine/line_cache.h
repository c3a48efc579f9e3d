// Remembers what a pass did with lines read one by one (where numbering stopped, and in the last
// region), keyed by their exact bytes, for lines that repeat there.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "analysis/line_cutter.h"
#include "analysis/match_record.h"
#include "analysis/rules.h"

namespace ostrel {

// Where lines hardly repeat, the cache switches itself off after a while and costs nothing more.
// Its memory is taken only once more lines come this way than the last region of a numbered log
// holds, since new memory costs.
class LineCache {
  public:
    bool enabled() const { return enabled_; }

    const LineAction* Find(const char* line, std::size_t length, std::uint64_t hash) {
        if (++lookups_ == kTrial && hits_ < kTrial / 4) enabled_ = false;
        if (slots_ == nullptr) return nullptr;
        const Slot* set = &slots_[Set(hash)];
        for (const Slot* slot = set; slot != set + kWays; ++slot) {
            if (slot->hash == hash && slot->length == length && slot->generation == generation_ &&
                SameLine(line, slot->bytes, length)) {
                ++hits_;
                return &slot->action;
            }
        }
        return nullptr;
    }

    // The newest line of a set comes first and pushes out the oldest.
    void Insert(const char* line, std::size_t length, std::uint64_t hash, LineAction action) {
        if (length > kLongestLine) return;
        if (slots_ == nullptr) {
            if (lookups_ < kShortLog) return;
            memory_ = Allocate();
            slots_ = Align(memory_.get());
        }
        Slot* set = &slots_[Set(hash)];
        std::copy_backward(set, set + kWays - 1, set + kWays);
        set->hash = hash;
        set->generation = generation_;
        set->length = static_cast<std::uint16_t>(length);
        set->action = action;
        std::memcpy(set->bytes, line, length);
    }

    // The actions hold for one set of patterns only: a new generation leaves the old slots
    // unread. A walker takes a new set of patterns once, and once more for each player found.
    void Clear() {
        ++generation_;
        assert(generation_ != 0);
    }

  private:
    // A line is kept in its slot, so that a lookup touches one place in memory.
    // All zero is an empty slot: its generation is never the current one.
    struct alignas(128) Slot {
        std::uint64_t hash;
        std::uint16_t length;
        std::uint8_t generation;
        LineAction action;
        char bytes[112];
    };
    static_assert(kPlayerSlots + 1 < 256, "generations never wrap");
    static_assert(sizeof(Slot) - offsetof(Slot, bytes) >= 64,
                  "a short line is compared as 64 bytes (SameLine)");
    static constexpr int kSetBits = 11;
    static constexpr std::size_t kWays = 2;
    static constexpr std::size_t kLongestLine = sizeof(Slot::bytes);
    static constexpr std::uint64_t kTrial = 1 << 16;
    static constexpr std::uint64_t kShortLog = 1 << 14;

    static std::size_t Set(std::uint64_t hash) {
        return static_cast<std::size_t>(hash >> (64 - kSetBits)) * kWays;
    }
    static constexpr std::size_t kSlots = kWays << kSetBits;
    struct Free {
        void operator()(void* memory) const { std::free(memory); }
    };
    // Zeroed by the system as the pages are first touched, so that a short log pays for few of
    // them; calloc promises less alignment than a slot asks for, hence the extra room.
    static std::unique_ptr<void, Free> Allocate() {
        void* memory = std::calloc(1, kSlots * sizeof(Slot) + alignof(Slot));
        if (memory == nullptr) throw std::bad_alloc();
        return std::unique_ptr<void, Free>(memory);
    }
    static Slot* Align(void* memory) {
        std::size_t room = kSlots * sizeof(Slot) + alignof(Slot);
        return static_cast<Slot*>(std::align(alignof(Slot), kSlots * sizeof(Slot), memory, room));
    }
    std::unique_ptr<void, Free> memory_;
    Slot* slots_ = nullptr;
    std::uint8_t generation_ = 1;
    std::uint64_t lookups_ = 0;
    std::uint64_t hits_ = 0;
    bool enabled_ = true;
};

}  // namespace ostrel
