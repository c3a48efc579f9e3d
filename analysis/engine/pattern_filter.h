// SPDX-License-Identifier: GPL-3.0-or-later
// A first look for many short patterns at once: for each block of 64 bytes it tells at which
// positions one of the patterns may start. It is a Teddy-style nibble filter, after the "Teddy"
// algorithm of Intel's Hyperscan as the Rust aho-corasick crate describes it (see README.md):
// each pattern's first bytes (its fingerprint, up to three) put it in one of eight buckets, and
// for each fingerprint byte two 16-entry tables give the buckets that a byte's low and high
// nibble allow; a position is a candidate when every fingerprint byte there allows a common
// bucket. Candidates still need an exact comparison (PatternTable); a real occurrence is never
// missed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "analysis/line_cutter.h"

namespace ostrel {

// Which code finds the candidates: the vector unit when the processor has one that pays, or
// plain table lookups (the same answers, everywhere).
enum class FilterKernel { Best, Portable };

class PatternFilter {
  public:
    static constexpr std::size_t kBlock = 64;
    static constexpr std::size_t kFingerprint = 3;
    // Scan reads this many bytes past the block, for the fingerprint bytes of its last position.
    static constexpr std::size_t kReadPast = kFingerprint - 1;
    static constexpr std::size_t kBuckets = 8;
    static_assert(kBlock + kReadPast <= kReadSlack,
                  "a block begun at a line's last byte, with its look-ahead, stays in the slack");

    // Patterns must not be empty; their order decides nothing.
    PatternFilter(const std::vector<std::string_view>& patterns,
                  FilterKernel kernel = FilterKernel::Best);

    // Bit i set when some pattern may start at block[i]; reads kBlock + kReadPast bytes.
    std::uint64_t Scan(const char* block) const { return scan_(*this, block); }

  private:
    using ScanFunction = std::uint64_t (*)(const PatternFilter&, const char*);
    static std::uint64_t ScanPortable(const PatternFilter& filter, const char* block);
    static std::uint64_t ScanAvx2(const PatternFilter& filter, const char* block);

    // For fingerprint byte k: the buckets allowed by a byte's low and high nibble. A byte fits
    // a bucket when both of its nibbles do (the form the vector code looks up).
    std::array<std::array<std::uint8_t, 16>, kFingerprint> low_{};
    std::array<std::array<std::uint8_t, 16>, kFingerprint> high_{};
    // The same as one table per fingerprint byte, for the portable code.
    std::array<std::array<std::uint8_t, 256>, kFingerprint> byte_{};
    ScanFunction scan_;
};

}  // namespace ostrel
