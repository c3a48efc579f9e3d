// SPDX-License-Identifier: GPL-3.0-or-later
// Reads lines again, in order, by their place in the log: for the lines that numbering marked
// unknown (NumberedLines::kUnknown), which the analysis must look at itself.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "analysis/line_cutter.h"
#include "analysis/text_source.h"

namespace ostrel {

class LineWindow {
  public:
    // Lines from start up to limit, both where a line starts.
    LineWindow(TextSource& source, std::vector<char>& buffer, std::size_t chunk, char terminator,
               std::uint64_t start, std::uint64_t limit) {
        reader_.emplace(source, buffer, chunk, terminator, start, limit, true);
    }
    // The lines of one region that is at hand.
    explicit LineWindow(const Region& region) : region_(region), have_(true) {}

    // The region that holds the line from..to (to just after its terminator); lines are asked
    // for in order. nullptr when the source failed or ended before.
    const Region* Holding(std::uint64_t from, std::uint64_t to) {
        while (!have_ || region_.offset + region_.end < to) {
            if (!reader_ || !reader_->Next(region_)) return nullptr;
            have_ = true;
        }
        if (from < region_.offset) return nullptr;
        return &region_;
    }

  private:
    std::optional<ChunkReader> reader_;
    Region region_;
    bool have_ = false;
};

}  // namespace ostrel
