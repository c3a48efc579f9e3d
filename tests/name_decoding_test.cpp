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

}  // namespace
}  // namespace ostrel
