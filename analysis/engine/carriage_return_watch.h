// SPDX-License-Identifier: GPL-3.0-or-later
// A source that notes whether any byte read through it is a CR. A log is read with LF ends only
// when it holds no CR at all; the run reads it that way when its start has none, and this watch
// tells afterwards whether that held for every byte the run read, without a read of its own.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "analysis/line_cutter.h"
#include "analysis/text_source.h"

namespace ostrel {

class CarriageReturnWatch final : public TextSource {
  public:
    explicit CarriageReturnWatch(TextSource& source) : source_(source) {}

    // Called from both threads of a run.
    bool ReadAt(std::uint64_t offset, char* to, std::size_t size, std::size_t& got) override {
        if (!source_.ReadAt(offset, to, size, got)) return false;
        if (got > 0 && std::memchr(to, kCR, got) != nullptr) {
            seen_.store(true, std::memory_order_relaxed);
        }
        return true;
    }
    std::uint64_t ExpectedSize() const override { return source_.ExpectedSize(); }

    // Whether a CR was read; the threads that read have been joined by then.
    bool seen() const { return seen_.load(std::memory_order_relaxed); }

  private:
    TextSource& source_;
    std::atomic<bool> seen_{false};
};

}  // namespace ostrel
