// SPDX-License-Identifier: GPL-3.0-or-later
// Takes a pass (LinePass) through the lines of a region, or through numbered lines, looking at
// the bytes of each line only where nothing is known of the same bytes yet.
#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "analysis/engine/line_window.h"
#include "analysis/engine/numbered_lines.h"
#include "analysis/engine/pass.h"
#include "analysis/engine/pattern_filter.h"
#include "analysis/engine/pattern_table.h"
#include "analysis/line_cutter.h"
#include "analysis/line_memo.h"
#include "analysis/rules.h"

namespace ostrel {

// What a pass did with lines read one by one (where numbering stopped, and in the last region),
// for lines that repeat there; cleared for each new set of patterns. 512 KiB.
using LineCache = LineMemo<LineAction, 128, 11>;

template <LinePass Pass>
class LineWalker {
  public:
    LineWalker(LineEnds ends, FilterKernel kernel, Pass& pass)
        : kernel_(kernel), pass_(pass), cutter_(ends) {
        TakePatterns();
    }

    // Hands the pass each line of a region: Going, or Stopped when the pass stopped.
    Flow Walk(const Region& region) {
        cutter_.Start(region);
        if (!region.final) {
            bool empty = false;
            bool stopped = false;
            cutter_.ForEachLine([&](Found found, LineSpan& line) {
                empty = found == Found::EmptyLine;
                stopped = !empty && !Hand(line, region.offset + line.end + 1);
                return !empty && !stopped;
            });
            if (empty) pass_.Empty();
            return empty || stopped ? Flow::Stopped : Flow::Going;
        }
        // The last region, where the end of the text has rules of its own.
        LineSpan line;
        Found found = cutter_.Locate(0, line);
        for (; found == Found::Line; found = cutter_.Locate(line.end + 1, line)) {
            if (!Hand(line, region.offset + std::min(line.end + 1, region.end))) {
                return Flow::Stopped;
            }
            if (!line.ended) return Flow::Going;
        }
        if (found != Found::EmptyLine) return Flow::Going;
        pass_.Empty();
        return Flow::Stopped;
    }

    // Goes through the lines of the region last numbered as Walk goes through a region, looking
    // at the bytes of each distinct line once for each set of patterns.
    // Lines marked unknown are read again through window.
    Flow Replay(const NumberedLines& numbered, LineWindow* window = nullptr) {
        return ReplayLines(numbered, numbered.lines(), numbered.start(), kNoLimit, window);
    }
    // The same through all numbered lines, up to the line that ends at limit (where a line
    // starts) or the last one.
    Flow ReplayAll(const NumberedLines& numbered, std::uint64_t limit,
                   LineWindow* window = nullptr) {
        return ReplayLines(numbered, numbered.all_lines(), numbered.origin(), limit, window);
    }

    // Numbers given by Replay from now on belong to another table of lines.
    void ForgetNumbers() { known_.clear(); }

  private:
    Flow ReplayLines(const NumberedLines& numbered, std::span<const std::uint16_t> lines,
                     std::uint64_t start, std::uint64_t limit, LineWindow* window) {
        // Lines numbered since the last call have nothing known yet.
        for (std::size_t number = known_.size(); number < numbered.distinct(); ++number) {
            const auto length = numbered.Distinct(static_cast<std::uint32_t>(number)).length;
            known_.push_back({0, static_cast<std::uint16_t>(length + 1), {}});
        }
        std::uint64_t after = start;
        // The loop for lines seen before is kept small, so that its state stays in registers.
        for (auto entries = lines.begin(); entries != lines.end(); ++entries) {
            const std::uint16_t entry = *entries;
            if (NumberedLines::NumberOf(entry) == NumberedLines::kUnknown) [[unlikely]] {
                assert(window != nullptr && entries + 1 != lines.end());
                const std::uint64_t text = after + NumberedLines::DroppedLineFeed(entry);
                const std::uint16_t length = *++entries;
                after = text + length + 1;
                if (after > limit) break;
                if (const Flow flow = LookAgain(*window, text, length, after);
                    flow != Flow::Going) {
                    return flow;
                }
                continue;
            }
            assert(NumberedLines::NumberOf(entry) < known_.size());
            Known& line = known_[NumberedLines::NumberOf(entry)];
            after += line.span + NumberedLines::DroppedLineFeed(entry);
            if (after > limit) break;
            if (line.patterns == patterns_taken_) [[likely]] {
                if (pass_.Repeat(line.action) == Next::Stop) return Flow::Stopped;
            } else if (!Learn(numbered, NumberedLines::NumberOf(entry), after, line)) {
                return Flow::Stopped;
            }
        }
        return Flow::Going;
    }

    // What the pass did with a numbered line, and the set of patterns it was found with.
    // Invariant: action is the pass' action for the line under set `patterns` (0: none yet), and
    // span is the line's length plus its terminator.
    struct Known {
        std::uint16_t patterns = 0;
        std::uint16_t span = 0;
        LineAction action;
    };

    // Has the pass look at a line marked unknown, at text in the log, which ends at after.
    [[gnu::noinline]] Flow LookAgain(LineWindow& window, std::uint64_t text, std::size_t length,
                                     std::uint64_t after) {
        const Region* region = window.Holding(text, after);
        if (region == nullptr) return Flow::SourceFailed;
        const auto start = static_cast<std::size_t>(text - region->offset);
        // Lines a full table did not take may still repeat, when the log's lines change with
        // time: the cache has them, as for lines that were not numbered.
        const char* line = region->text + start;
        const bool cached = cache_.enabled();
        std::uint64_t hash = 0;
        if (cached) {
            hash = LineHash(line, length);
            if (const LineAction* known = cache_.Find(line, length, hash)) {
                return pass_.Repeat(*known) == Next::Stop ? Flow::Stopped : Flow::Going;
            }
        }
        LineAction action;
        const Next next = Analyse(region->text, start, start + length, after, action);
        if (next == Next::Stop) return Flow::Stopped;
        if (next == Next::NewPatterns) {
            TakePatterns();
        } else if (cached) {
            cache_.Insert(line, length, hash, action);
        }
        return Flow::Going;
    }

    // Has the pass look at a numbered line it has not seen with its present patterns. False
    // when the pass stopped.
    [[gnu::noinline]] bool Learn(const NumberedLines& numbered, std::uint32_t number,
                                 std::uint64_t after, Known& line) {
        const NumberedLines::Line text = numbered.Distinct(number);
        const Next next = Analyse(text.text, 0, text.length, after, line.action);
        if (next == Next::Stop) return false;
        if (next == Next::NewPatterns) {
            TakePatterns();
        } else {
            line.patterns = patterns_taken_;
        }
        return true;
    }

    void TakePatterns() {
        table_.emplace(pass_.Patterns());
        filter_.emplace(table_->texts(), kernel_);
        cache_.Clear();
        ++patterns_taken_;
        assert(patterns_taken_ != 0);
    }

    // Hands the pass a line of the region that ends at offset after. False when the pass
    // stopped.
    bool Hand(LineSpan& line, std::uint64_t after) {
        if (cache_.enabled()) {
            line.hash = LineHash(cutter_.region().text + line.text, line.end - line.text);
        }
        const Next next = Take(line, after);
        if (next == Next::NewPatterns) TakePatterns();
        return next != Next::Stop;
    }

    Next Take(const LineSpan& span, std::uint64_t after) {
        const char* text = cutter_.region().text;
        const char* line = text + span.text;
        const std::size_t length = span.end - span.text;
        const bool cached = cache_.enabled();
        if (cached) {
            if (const LineAction* action = cache_.Find(line, length, span.hash)) {
                return pass_.Repeat(*action);
            }
        }
        LineAction action;
        const Next next = Analyse(text, span.text, span.end, after, action);
        if (next == Next::Go && cached) cache_.Insert(line, length, span.hash, action);
        return next;
    }

    // Looks for the patterns in the line text[start, end).
    Next Analyse(const char* text, std::size_t start, std::size_t end, std::uint64_t after,
                 LineAction& action) {
        assert(start <= end);
        pass_.Begin(text, start);
        for (std::size_t block = start; block < end; block += PatternFilter::kBlock) {
            std::uint64_t starts = filter_->Scan(text + block);
            if (const std::size_t left = end - block; left < PatternFilter::kBlock) {
                starts &= (std::uint64_t{1} << left) - 1;
            }
            for (; starts != 0; starts &= starts - 1) {
                const std::size_t at = block + static_cast<std::size_t>(std::countr_zero(starts));
                table_->Confirm(text, at, end,
                                [this, at](std::uint8_t id) { pass_.Match(id, at); });
            }
        }
        return pass_.End(after, action);
    }

    FilterKernel kernel_;
    Pass& pass_;
    LineCutter cutter_;
    std::optional<PatternTable> table_;
    std::optional<PatternFilter> filter_;
    // How many sets of patterns the pass has given; names the present one.
    std::uint16_t patterns_taken_ = 0;
    std::vector<Known> known_;
    LineCache cache_;
};

}  // namespace ostrel
