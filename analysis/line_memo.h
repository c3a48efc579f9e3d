// SPDX-License-Identifier: GPL-3.0-or-later
// Remembers what lines came to, keyed by their exact bytes, for logs whose lines repeat: the
// engine's passes keep one for the lines they read one by one, the match statistics one for
// every line.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "analysis/bytes.h"

namespace ostrel {

// A slot of kSlotSize bytes holds its line, so that a lookup touches one place in memory; sets
// of two slots, 2^kSetBits of them, the newest line of a set first. Where lines hardly repeat,
// the memo gives itself up after a while and costs nothing more. Its memory is taken only once
// more lines came than a short log has, since new memory costs.
template <class Value, std::size_t kSlotSize, int kSetBits>
class LineMemo {
    // The tag is the hash's low half mixed with the generation; an all-zero slot is empty (no
    // line of length 0 is kept).
    static constexpr std::size_t kHead = sizeof(std::uint32_t) + sizeof(Value) + 1;

  public:
    static constexpr std::size_t kLongestLine = kSlotSize - kHead;

    // Whether a line can be kept.
    static bool Fits(std::size_t length) { return length != 0 && length <= kLongestLine; }

    // False once the memo has given itself up.
    bool enabled() const { return enabled_; }

    // What was kept for the line, whose kLineReach bytes are readable, with its LineHash.
    const Value* Find(const char* line, std::size_t length, std::uint64_t hash) {
        // Fewer than a quarter of the lines repeat: the memo costs more than it saves.
        if (++lookups_ == kTrial && hits_ < kTrial / 4) GiveUp();
        if (slots_ == nullptr || length == 0) return nullptr;
        const std::uint32_t tag = Tag(hash);
        const Slot* set = &slots_[Set(hash)];
        for (const Slot* slot = set; slot != set + kWays; ++slot) {
            if (slot->tag == tag && std::size_t{slot->length} == length &&
                SameLine(line, slot->bytes, length)) {
                ++hits_;
                return &slot->value;
            }
        }
        return nullptr;
    }

    // Starts fetching the set of a line that is about to be looked up.
    void Prefetch(std::uint64_t hash) const {
        if (slots_ == nullptr) return;
        const Slot* set = &slots_[Set(hash)];
        for (std::size_t way = 0; way < kWays; ++way) __builtin_prefetch(set + way);
    }

    // The newest line of a set comes first and pushes out the oldest.
    void Insert(const char* line, std::size_t length, std::uint64_t hash, const Value& value) {
        if (!Fits(length) || !enabled_) return;
        if (slots_ == nullptr) {
            if (lookups_ < kShortLog) return;
            memory_ = Allocate();
            slots_ = Align(memory_.get());
        }
        Slot* set = &slots_[Set(hash)];
        std::copy_backward(set, set + kWays - 1, set + kWays);
        set->tag = Tag(hash);
        set->value = value;
        set->length = static_cast<std::uint8_t>(length);
        std::memcpy(set->bytes, line, length);
    }

    // What was kept no longer holds: the old slots are left unread.
    void Clear() {
        ++generation_;
        assert(generation_ != 0);
    }

  private:
    struct alignas(kSlotSize) Slot {
        std::uint32_t tag;
        Value value;
        std::uint8_t length;
        char bytes[kLongestLine];
    };
    static_assert(sizeof(Slot) == kSlotSize && kLongestLine < 256,
                  "the fields fill the slot without padding, and a length fits a byte");
    static constexpr std::size_t kWays = 2;
    static constexpr std::size_t kSlots = kWays << kSetBits;
    // One slot more, so that SameLine's reach past the last slot's bytes stays in the memory.
    static constexpr std::size_t kBytes = (kSlots + 1) * sizeof(Slot);
    static_assert(kLineReach <= sizeof(Slot) + kLongestLine);
    static constexpr std::uint64_t kTrial = 1 << 16;
    static constexpr std::uint64_t kShortLog = 1 << 14;

    static std::size_t Set(std::uint64_t hash) {
        return static_cast<std::size_t>(hash >> (64 - kSetBits)) * kWays;
    }
    // Lines of one generation are never taken for another's: a line's tag changes with the
    // generation, and any other line is told apart by its bytes.
    std::uint32_t Tag(std::uint64_t hash) const {
        return static_cast<std::uint32_t>(hash) ^ (generation_ * 0x9E3779B9u);
    }

    void GiveUp() {
        enabled_ = false;
        slots_ = nullptr;
        memory_.reset();
    }

    struct Free {
        void operator()(void* memory) const { std::free(memory); }
    };
    // Zeroed by the system as the pages are first touched, so that a short log pays for few of
    // them; calloc promises less alignment than a slot asks for, hence the extra room.
    static std::unique_ptr<void, Free> Allocate() {
        void* memory = std::calloc(1, kBytes + alignof(Slot));
        if (memory == nullptr) throw std::bad_alloc();
        return std::unique_ptr<void, Free>(memory);
    }
    static Slot* Align(void* memory) {
        std::size_t room = kBytes + alignof(Slot);
        return static_cast<Slot*>(std::align(alignof(Slot), kBytes, memory, room));
    }

    std::unique_ptr<void, Free> memory_;
    Slot* slots_ = nullptr;
    std::uint32_t generation_ = 0;
    std::uint64_t lookups_ = 0;
    std::uint64_t hits_ = 0;
    bool enabled_ = true;
};

}  // namespace ostrel
