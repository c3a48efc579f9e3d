// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/name_decoding.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

TEST(DecodeName, WindowsCentralEuropeanToUtf8) {
    const struct {
        std::string bytes;
        const char* text;
    } cases[] = {
        {"Nikki Nails", "Nikki Nails"},
        {"\x8a\x9a\x8e\x9e", "ŠšŽž"},
        {"\xe8\xf8\xec\xb9\xb3", "čřěął"},
        {"\x80\x99\xa0|", "€™\u00a0|"},
        {"\xff\xa1", "˙ˇ"},
        {"\x81\x83\x88\x90\x98", "\ufffd\ufffd\ufffd\ufffd\ufffd"},
        {std::string("a\0b\tc\x7f", 6), "a\ufffdb\ufffdc\ufffd"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeName(c.bytes), c.text) << ::testing::PrintToString(c.bytes);
    }
}

// Each byte that is not part of a whole, shortest, valid sequence is one U+FFFD.
TEST(ValidUtf8, KeepsValidTextAndReplacesEveryStrayByte) {
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"plain/path.log", "plain/path.log"},
        {"\xC4\x8D\xE2\x82\xAC\xF0\x9F\x94\xAB", "\u010d\u20ac\U0001F52B"},
        {"z\xE1pas", "z\ufffdpas"},                            // a Windows-1250 byte
        {"\xE2\x82<", "\ufffd\ufffd<"},                        // cut short
        {"\xE2\x82", "\ufffd\ufffd"},                          // cut by the end
        {"\xC0\xAF", "\ufffd\ufffd"},                          // overlong
        {"\xED\xA0\x80", "\ufffd\ufffd\ufffd"},                // a surrogate
        {"\xF4\x90\x80\x80", "\ufffd\ufffd\ufffd\ufffd"},      // beyond U+10FFFF
        {"\xF4\x8F\xBF\xBF\xEF\xBF\xBE", "\U0010FFFF\ufffe"},  // the last, a noncharacter
        {"\x80\xBF\xF5\xFF", "\ufffd\ufffd\ufffd\ufffd"},      // never a lead byte
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"\xEF\xBB\xBFx", "\ufeffx"},  // a byte order mark stays
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ValidUtf8(c.bytes), c.text) << ::testing::PrintToString(c.bytes);
    }
}

}  // namespace
}  // namespace ostrel
