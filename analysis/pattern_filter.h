// A fast first look for many short patterns at once: for each block of 64 bytes it tells at
// which positions one of the patterns may start, and where the lines end. Each pattern is put
// in one of eight buckets; a position is a candidate when its first bytes fit the fingerprint
// (up to three leading bytes) of some pattern in a bucket. Candidates still need an exact
// comparison; a real occurrence is never missed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace ostrel {

// What one block of 64 bytes holds.
struct BlockHits {
    std::uint64_t starts = 0;  // bit i: some pattern may start at byte i
    std::uint64_t ends = 0;    // bit i: byte i is the line terminator
    // For each byte with its starts bit set: the buckets whose fingerprint fits there.
    alignas(64) std::array<std::uint8_t, 64> buckets{};
};

// Which code finds the candidates: the vector unit when the processor has one that pays, or
// plain table lookups (the same answers, everywhere).
enum class FilterKernel { Best, Portable };

class PatternFilter {
  public:
    static constexpr std::size_t kBlock = 64;
    // Scan reads this many bytes past the block, so buffers carry that much readable padding.
    static constexpr std::size_t kReadPast = 2;
    static constexpr std::size_t kBuckets = 8;

    // Patterns must not be empty; their order decides nothing.
    PatternFilter(const std::vector<std::string_view>& patterns, char terminator,
                  FilterKernel kernel = FilterKernel::Best);

    // Looks at the 64 bytes at block (reading kReadPast more).
    void Scan(const char* block, BlockHits& hits) const { scan_(*this, block, hits); }

    // Indexes into the pattern list of the patterns in each bucket.
    const std::vector<std::uint8_t>& Bucket(std::size_t bucket) const { return members_[bucket]; }

  private:
    using ScanFunction = void (*)(const PatternFilter&, const char*, BlockHits&);
    static void ScanPortable(const PatternFilter& filter, const char* block, BlockHits& hits);
    static void ScanAvx2(const PatternFilter& filter, const char* block, BlockHits& hits);

    // For fingerprint byte k: the buckets allowed by a byte's low and high nibble. A byte fits
    // a bucket when both of its nibbles do (the form the vector code looks up).
    std::array<std::array<std::uint8_t, 16>, 3> low_{};
    std::array<std::array<std::uint8_t, 16>, 3> high_{};
    // The same as one table per fingerprint byte, for the portable code.
    std::array<std::array<std::uint8_t, 256>, 3> byte_{};
    std::array<std::vector<std::uint8_t>, kBuckets> members_;
    char terminator_;
    ScanFunction scan_;
};

}  // namespace ostrel
