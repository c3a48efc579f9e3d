// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of a long log's later part, numbered (NumberedLines) on a thread of its own while the
// first part is analysed, or, where there is no thread to be had, at once on this one. Once its
// table of distinct lines is full, lines it does not know are marked unknown (with their length)
// for the analysis to read again, so that numbering goes on where lines seldom repeat.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <system_error>
#include <thread>

#include "analysis/engine/numbered_lines.h"
#include "analysis/engine/run.h"
#include "analysis/log_reader.h"
#include "analysis/text_source.h"

namespace ostrel {

class LaterPart {
  public:
    // Numbers the lines from start up to end (where a line starts, or kNoLimit).
    LaterPart(TextSource& source, const RunOptions& options, LineEnds ends, std::uint64_t start,
              std::uint64_t end)
        : limits_(WithinAQuarter(options.limits, std::min(source.ExpectedSize(), end) - start)) {
        auto number = [this, &source, chunk = options.chunk, ends, start, end] {
            lines_.Number(source, chunk, ends, start, end, limits_, cancel_, true);
        };
        if (options.parallel) {
            try {
                thread_ = std::thread(number);
                return;
            } catch (const std::system_error&) {
                // No thread to be had: numbering on this one is slower, but no less right.
            }
        }
        number();
    }
    LaterPart(const LaterPart&) = delete;
    LaterPart& operator=(const LaterPart&) = delete;
    ~LaterPart() {
        cancel_ = true;
        Wait();
    }

    const NumberedLines& Wait() {
        if (thread_.joinable()) thread_.join();
        return lines_;
    }

  private:
    NumberingLimits limits_;
    NumberedLines lines_;
    std::atomic<bool> cancel_{false};
    std::thread thread_;
};

}  // namespace ostrel
