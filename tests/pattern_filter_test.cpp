// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/engine/pattern_filter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/classify.h"
#include "analysis/discovery.h"

namespace ostrel {
namespace {

// Patterns as a pass has them: the presence and suicide phrases with names of every length from
// one byte, some sharing their first bytes, some of bytes above 0x7f.
std::vector<std::string_view> Patterns() {
    std::vector<std::string_view> patterns(PresencePhrases.begin(), PresencePhrases.end());
    patterns.insert(patterns.end(), SuicidePhrases.begin(), SuicidePhrases.end());
    for (const std::string_view name :
         {"x", "Bo", "Bob", "Bobby", "\xe9va", "\x7f\x80\xff", "wa"}) {
        patterns.push_back(name);
    }
    return patterns;
}

// Scans text in blocks as the engine does and returns every position marked as a candidate.
std::vector<bool> Candidates(const PatternFilter& filter, const std::string& text,
                             std::size_t length) {
    std::vector<bool> marked(length, false);
    for (std::size_t block = 0; block < length; block += PatternFilter::kBlock) {
        const std::uint64_t starts = filter.Scan(text.data() + block);
        for (std::size_t i = 0; i < PatternFilter::kBlock && block + i < length; ++i) {
            marked[block + i] = ((starts >> i) & 1u) != 0;
        }
    }
    return marked;
}

class PatternFilterTest : public ::testing::TestWithParam<FilterKernel> {};

// Every pattern is put at every position of three blocks, the block edges included, into
// random text, and every place where a pattern occurs must be a candidate. A line's text is
// scanned with whatever follows it in the buffer, so the slack holds random bytes too.
TEST_P(PatternFilterTest, MarksEveryOccurrenceAtAnyPositionOfABlock) {
    const std::vector<std::string_view> patterns = Patterns();
    const PatternFilter filter(patterns, GetParam());
    std::mt19937_64 random(11);
    constexpr std::size_t kLength = 3 * PatternFilter::kBlock;
    for (const std::string_view pattern : patterns) {
        for (std::size_t at = 0; at + pattern.size() <= kLength; ++at) {
            std::string text(kLength + kReadSlack, '\0');
            for (char& c : text) c = static_cast<char>(random() % 256);
            text.replace(at, pattern.size(), pattern);
            const std::vector<bool> marked = Candidates(filter, text, kLength);
            for (std::size_t i = 0; i < kLength; ++i) {
                for (const std::string_view other : patterns) {
                    if (std::string_view(text).substr(i, other.size()) == other) {
                        ASSERT_TRUE(marked[i]) << "\"" << other << "\" at " << i;
                    }
                }
            }
        }
    }
}

// The two kernels give the same candidates, so that the answers never depend on the machine.
TEST(PatternFilter, KernelsAgree) {
    const std::vector<std::string_view> patterns = Patterns();
    const PatternFilter best(patterns, FilterKernel::Best);
    const PatternFilter portable(patterns, FilterKernel::Portable);
    std::mt19937_64 random(5);
    std::string text(64 * 1024 + kReadSlack, '\0');
    // Few distinct bytes, so that fingerprints fit often.
    for (char& c : text) c = "Bowasxe \xe9\x80"[random() % 10];
    for (std::size_t block = 0; block < 64 * 1024; block += PatternFilter::kBlock) {
        ASSERT_EQ(best.Scan(text.data() + block), portable.Scan(text.data() + block)) << block;
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, PatternFilterTest,
                         ::testing::Values(FilterKernel::Best, FilterKernel::Portable),
                         [](const ::testing::TestParamInfo<FilterKernel>& kernel) {
                             return kernel.param == FilterKernel::Best ? "Best" : "Portable";
                         });

}  // namespace
}  // namespace ostrel
