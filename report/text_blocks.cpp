// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/text_blocks.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace ostrel {

// Collects text in large blocks that stay where they are as more arrives, and hands it out as one
// view per block. Append fills the last block or starts another, and Free gives memory from
// AllocateTextBlock back through FreeTextBlock.
void TextBlocks::Free::operator()(char* block) const {
    FreeTextBlock(block);
}

void TextBlocks::Append(std::string_view text) {
    if (blocks_.empty() || blocks_.back().capacity - blocks_.back().size < text.size()) {
        // Rounded up to whole blocks, at least one even for empty text: 3 MiB takes 4 MiB.
        const std::size_t capacity =
            std::max<std::size_t>(1, (text.size() + kBlockSize - 1) / kBlockSize) * kBlockSize;
        char* memory = AllocateTextBlock(capacity);
        if (memory == nullptr) throw std::bad_alloc();
        blocks_.push_back({std::unique_ptr<char, Free>(memory), 0, capacity});
    }
    Block& block = blocks_.back();
    std::memcpy(block.data.get() + block.size, text.data(), text.size());
    block.size += text.size();
}

std::vector<std::string_view> TextBlocks::Pieces() const {
    std::vector<std::string_view> pieces;
    pieces.reserve(blocks_.size());
    // The views borrow the blocks' memory and miss text appended later.
    for (const Block& block : blocks_) pieces.emplace_back(block.data.get(), block.size);
    return pieces;
}

}  // namespace ostrel
