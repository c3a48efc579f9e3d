// SPDX-License-Identifier: GPL-3.0-or-later
// Text kept in bulk and written out whole again and again (the finished matches of a followed
// page), in large blocks of memory. On Linux a block lies in huge pages where the system allows
// them, which spares the fault of each 4 KiB page as the block fills: the system's part lives
// in system_<system>.cpp.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace ostrel {

class TextBlocks {
  public:
    // The size of a block; a text longer than that gets a block of its own.
    static constexpr std::size_t kBlockSize = std::size_t{2} << 20;

    // Appends text whole to the last block, or to a new one where it does not fit.
    void Append(std::string_view text);
    // The text of each block, in order.
    std::vector<std::string_view> Pieces() const;

  private:
    struct Free {
        void operator()(char* block) const;
    };
    struct Block {
        std::unique_ptr<char, Free> data;
        std::size_t size = 0;
        std::size_t capacity = 0;
    };
    std::vector<Block> blocks_;
};

// Memory for a block of size bytes, a multiple of kBlockSize; nullptr where there is none.
char* AllocateTextBlock(std::size_t size);
void FreeTextBlock(char* block);

}  // namespace ostrel
