// SPDX-License-Identifier: GPL-3.0-or-later
// A small deterministic random number generator (splitmix64): tiny, fast and fully defined, so
// that a seed makes the same log on every machine. Shared by the tests, the fuzz target and the
// benchmark's log generator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ostrel::testing {

class Random {
  public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // 0..bound-1; the slight bias of the modulo does not matter for test data.
    std::size_t Below(std::size_t bound) { return static_cast<std::size_t>(Next() % bound); }
    bool Chance(std::size_t percent) { return Below(100) < percent; }
    template <class T>
    const T& Pick(const std::vector<T>& items) {
        return items[Below(items.size())];
    }

  private:
    std::uint64_t state_;
};

}  // namespace ostrel::testing
