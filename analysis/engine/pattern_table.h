// SPDX-License-Identifier: GPL-3.0-or-later
// Confirms the candidates of the pattern filter: patterns are looked up by their first bytes
// (as many as the filter's fingerprint), and each one found is compared in full.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/engine/pattern_filter.h"

namespace ostrel {

// A text a pass looks for, and the id the pass knows it by.
struct Pattern {
    std::string_view text;
    std::uint8_t id;
};

class PatternTable {
  public:
    explicit PatternTable(std::vector<Pattern> patterns) : patterns_(std::move(patterns)) {
        assert(!patterns_.empty() && patterns_.size() < kSlots / 2);
        std::size_t length = PatternFilter::kFingerprint;
        for (const Pattern& pattern : patterns_) length = std::min(length, pattern.text.size());
        std::memset(&key_mask_, 0xff, length);
        // Patterns with the same leading bytes sit together, so that a slot names a range.
        std::stable_sort(patterns_.begin(), patterns_.end(),
                         [this](const Pattern& a, const Pattern& b) {
                             return (Head(a).head & key_mask_) < (Head(b).head & key_mask_);
                         });
        for (const Pattern& pattern : patterns_) probes_.push_back(Head(pattern));
        for (std::size_t i = 0; i < patterns_.size(); ++i) {
            Slot& slot = SlotFor(probes_[i].head & key_mask_);
            if (slot.count == 0) {
                slot.key = probes_[i].head & key_mask_;
                slot.first = static_cast<std::uint8_t>(i);
            }
            ++slot.count;
        }
    }

    const std::vector<Pattern>& patterns() const { return patterns_; }

    // The pattern texts, in the table's order, for the filter.
    std::vector<std::string_view> texts() const {
        std::vector<std::string_view> texts;
        for (const Pattern& pattern : patterns_) texts.push_back(pattern.text);
        return texts;
    }

    // Calls found(id) for each pattern that occurs at text[at]; the line ends at end (at < end)
    // and kReadSlack bytes after it are readable.
    template <class Found>
    void Confirm(const char* text, std::size_t at, std::size_t end, Found&& found) const {
        static_assert(sizeof(std::uint64_t) <= kReadSlack, "a head is read whole");
        assert(at < end);
        std::uint64_t head = 0;
        std::memcpy(&head, text + at, sizeof head);
        const Slot* slot = Find(head & key_mask_);
        if (slot == nullptr) return;
        for (std::size_t i = slot->first; i < std::size_t{slot->first} + slot->count; ++i) {
            if ((head & probes_[i].mask) != probes_[i].head) continue;
            const std::string_view pattern = patterns_[i].text;
            if (at + pattern.size() > end) continue;
            if (pattern.size() > sizeof head &&
                std::memcmp(text + at + sizeof head, pattern.data() + sizeof head,
                            pattern.size() - sizeof head) != 0) {
                continue;
            }
            found(patterns_[i].id);
        }
    }

  private:
    // The first (up to) eight bytes of a pattern, to compare with one load.
    struct Probe {
        std::uint64_t head = 0;
        std::uint64_t mask = 0;
    };
    struct Slot {
        std::uint64_t key = 0;
        std::uint8_t first = 0;
        std::uint8_t count = 0;
    };
    static constexpr std::size_t kSlots = 128;  // over twice the most patterns a pass has

    static Probe Head(const Pattern& pattern) {
        Probe probe;
        const std::size_t length = std::min(pattern.text.size(), sizeof probe.head);
        std::memcpy(&probe.head, pattern.text.data(), length);
        std::memset(&probe.mask, 0xff, length);
        return probe;
    }
    static std::size_t Hash(std::uint64_t key) {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> 57);
    }
    Slot& SlotFor(std::uint64_t key) {
        std::size_t at = Hash(key);
        while (slots_[at].count != 0 && slots_[at].key != key) at = (at + 1) % kSlots;
        return slots_[at];
    }
    const Slot* Find(std::uint64_t key) const {
        for (std::size_t at = Hash(key);; at = (at + 1) % kSlots) {
            if (slots_[at].count == 0) return nullptr;
            if (slots_[at].key == key) return &slots_[at];
        }
    }

    std::vector<Pattern> patterns_;
    std::vector<Probe> probes_;
    std::uint64_t key_mask_ = 0;
    std::array<Slot, kSlots> slots_{};
};

}  // namespace ostrel
