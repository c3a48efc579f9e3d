// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/engine/pattern_filter.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The vector code relies on the target attribute and __builtin_cpu_supports of GCC and Clang,
// which let one binary hold AVX2 code and choose it at run time.
#define OSTREL_HAVE_AVX2_KERNEL 1
#include <immintrin.h>
#endif

namespace ostrel {

namespace {

constexpr std::size_t kFingerprint = PatternFilter::kFingerprint;

// The shortest pattern sets the length for all, up to three: "ab" and "xyz" give 2, so "xyz" is
// filtered by "xy".
std::size_t FingerprintLength(const std::vector<std::string_view>& patterns) {
    std::size_t length = kFingerprint;
    for (const std::string_view pattern : patterns) length = std::min(length, pattern.size());
    return length;
}

bool UseAvx2(FilterKernel kernel) {
#ifdef OSTREL_HAVE_AVX2_KERNEL
    return kernel == FilterKernel::Best && __builtin_cpu_supports("avx2");
#else
    (void)kernel;
    return false;
#endif
}

}  // namespace

// Fills the nibble tables from the fingerprints, then derives the byte tables from them, so both
// kernels give the same answers. The kernel is chosen once, here.
PatternFilter::PatternFilter(const std::vector<std::string_view>& patterns, FilterKernel kernel)
    : scan_(UseAvx2(kernel) ? ScanAvx2 : ScanPortable) {
    assert(!patterns.empty());
    const std::size_t length = FingerprintLength(patterns);
    // Patterns with the same fingerprint share a bucket, so that the nibble tables of a bucket
    // let through as few other byte sequences as possible.
    std::vector<std::string_view> fingerprints;
    for (const std::string_view pattern : patterns) {
        assert(!pattern.empty());
        const std::string_view fingerprint = pattern.substr(0, length);
        auto known = std::find(fingerprints.begin(), fingerprints.end(), fingerprint);
        if (known == fingerprints.end()) known = fingerprints.insert(known, fingerprint);
        const auto index = static_cast<std::size_t>(known - fingerprints.begin());
        // From the ninth distinct fingerprint on, buckets are shared: index 8 goes to bucket 0
        // again.
        const std::size_t bucket = index % kBuckets;
        const auto bit = static_cast<std::uint8_t>(1u << bucket);
        for (std::size_t k = 0; k < length; ++k) {
            const auto byte = static_cast<unsigned char>(fingerprint[k]);
            // Byte 0x4b sets the bit in low_[k][11] and high_[k][4]. A bucket holding 0x41 and
            // 0x52 also lets 0x42 and 0x51 through, hence the exact comparison later.
            low_[k][byte & 15u] |= bit;
            high_[k][byte >> 4] |= bit;
        }
    }
    // Bytes past a short fingerprint fit every bucket.
    for (std::size_t k = length; k < kFingerprint; ++k) {
        // The scans look at three bytes whatever the length; all bits set leave the decision to
        // the bytes before.
        low_[k].fill(0xff);
        high_[k].fill(0xff);
    }
    for (std::size_t k = 0; k < kFingerprint; ++k) {
        for (std::size_t byte = 0; byte < 256; ++byte) {
            byte_[k][byte] = static_cast<std::uint8_t>(low_[k][byte & 15u] & high_[k][byte >> 4]);
        }
    }
}

std::uint64_t PatternFilter::ScanPortable(const PatternFilter& filter, const char* block) {
    static_assert(kFingerprint == 3, "the lookups below are written out for three bytes");
    // Unsigned, so that bytes from 0x80 up do not become negative indices.
    const auto* bytes = reinterpret_cast<const unsigned char*>(block);
    std::uint64_t starts = 0;
    for (std::size_t i = 0; i < kBlock; ++i) {
        // A bucket must survive all three bytes: 0b011, 0b110 and 0b010 leave 0b010, a candidate.
        // At i = 63 this reads up to block[65].
        const std::uint8_t fits = filter.byte_[0][bytes[i]] & filter.byte_[1][bytes[i + 1]] &
                                  filter.byte_[2][bytes[i + 2]];
        starts |= std::uint64_t{fits != 0} << i;
    }
    return starts;
}

#ifdef OSTREL_HAVE_AVX2_KERNEL

namespace {

// The table goes into both 128-bit lanes, because the byte shuffle looks up within each lane.
__attribute__((target("avx2"))) inline __m256i Table(const std::array<std::uint8_t, 16>& table) {
    return _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(table.data())));
}

// The buckets that each of 32 bytes fits, by looking up both nibbles.
__attribute__((target("avx2"))) inline __m256i Fits(__m256i bytes, __m256i low, __m256i high) {
    const __m256i nibble = _mm256_set1_epi8(0x0f);
    const __m256i lows = _mm256_and_si256(bytes, nibble);
    // The shift works on 16-bit units and brings in bits of the neighbouring byte; the mask
    // removes them.
    const __m256i highs = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble);
    return _mm256_and_si256(_mm256_shuffle_epi8(low, lows), _mm256_shuffle_epi8(high, highs));
}

__attribute__((target("avx2"))) inline __m256i Load(const char* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

__attribute__((target("avx2"))) inline std::uint64_t Mask(__m256i bytes) {
    // Through 32 unsigned bits, since the int result would otherwise extend its sign into the
    // upper half.
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(bytes));
}

}  // namespace

// Handles the block as two halves of 32 positions, loading each at offsets 0, 1 and 2 so that a
// position's three bytes line up. The last load ends at block[65], as in the portable code.
__attribute__((target("avx2"))) std::uint64_t PatternFilter::ScanAvx2(const PatternFilter& filter,
                                                                      const char* block) {
    const __m256i low0 = Table(filter.low_[0]), high0 = Table(filter.high_[0]);
    const __m256i low1 = Table(filter.low_[1]), high1 = Table(filter.high_[1]);
    const __m256i low2 = Table(filter.low_[2]), high2 = Table(filter.high_[2]);
    const __m256i zero = _mm256_setzero_si256();
    std::uint64_t starts = 0;
    for (std::size_t half = 0; half < 2; ++half) {
        const char* at = block + 32 * half;
        const __m256i first = Load(at);
        const __m256i fits = _mm256_and_si256(
            _mm256_and_si256(Fits(first, low0, high0), Fits(Load(at + 1), low1, high1)),
            Fits(Load(at + 2), low2, high2));
        // The comparison marks positions with no bucket left, so it is inverted. Inverting also
        // sets the upper 32 bits, which must be cut off, or the first half would report positions
        // 32 to 63.
        starts |= (~Mask(_mm256_cmpeq_epi8(fits, zero)) & 0xffffffffu) << (32 * half);
    }
    return starts;
}

#else

// The constructor names this function in every build, so it needs a body here too, though UseAvx2
// then returns false.
std::uint64_t PatternFilter::ScanAvx2(const PatternFilter& filter, const char* block) {
    return ScanPortable(filter, block);
}

#endif

}  // namespace ostrel
