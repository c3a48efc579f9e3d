// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/bytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

namespace ostrel {
namespace {

// Lines of up to 130 bytes are the same exactly where no byte before their end differs, on
// both sides of the 64 bytes compared in one go.
TEST(SameLine, LooksAtEveryByteOfTheLineAndNoFurther) {
    for (std::size_t length = 0; length <= 130; ++length) {
        std::string a(length + 64, 'x');
        for (std::size_t differ = 0; differ < length + 64; ++differ) {
            std::string b = a;
            b[differ] = 'y';
            EXPECT_EQ(SameLine(a.data(), b.data(), length), differ >= length)
                << "length " << length << ", differing at " << differ;
        }
    }
}

// Names held without read slack: each text sits alone on the heap, so that a sanitizer build
// catches a read past it.
std::unique_ptr<char[]> Alone(std::string_view text) {
    auto bytes = std::make_unique<char[]>(text.size());
    std::copy(text.begin(), text.end(), bytes.get());
    return bytes;
}

TEST(SameBytes, ComparesOnlyTheBytesGiven) {
    const std::string text = "Sal the Rat was mortally wounded by Big Tony's shrapnel";
    for (std::size_t length = 0; length <= text.size(); ++length) {
        const auto a = Alone(text.substr(0, length));
        for (std::size_t differ = 0; differ < length; ++differ) {
            std::string other = text.substr(0, length);
            other[differ] = '#';
            const auto b = Alone(other);
            EXPECT_FALSE(SameBytes(a.get(), b.get(), length)) << length << " at " << differ;
        }
        const auto same = Alone(text.substr(0, length));
        EXPECT_TRUE(SameBytes(a.get(), same.get(), length)) << length;
    }
}

// A name is found by TextHash where a line holding the same bytes was hashed by LineHash.
TEST(TextHash, IsLineHashWithoutReadingPastTheText) {
    const std::string text = "Sal the Rat was mortally wounded by Big Tony's shrapnel";
    for (std::size_t length = 0; length <= text.size(); ++length) {
        const std::string line = text.substr(0, length) + std::string(kLineReach, '\0');
        const auto alone = Alone(text.substr(0, length));
        EXPECT_EQ(TextHash({alone.get(), length}), LineHash(line.data(), length)) << length;
    }
}

}  // namespace
}  // namespace ostrel
