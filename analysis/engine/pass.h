// SPDX-License-Identifier: GPL-3.0-or-later
// What the engine's walker asks of a pass over the lines (discovery with the tally, or the tally
// alone), and how a step of the work ends.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/engine/pattern_table.h"
#include "analysis/rules.h"

namespace ostrel {

// What a pass wants after a line.
enum class Next {
    Go,
    Stop,         // the run ends here; the pass knows why
    NewPatterns,  // go on, looking for the pass' new patterns from the next line on
};

// How reading a stretch of the log ended.
enum class Flow {
    Going,         // every line was handed on
    Stopped,       // the pass stopped the run
    SourceFailed,  // the source failed, or did not give what an earlier read gave
};

// A pass sees each line either as the occurrences of its patterns between Begin and End, which
// yields the line's action, or, for a line of the same bytes seen before under the same
// patterns, as that action alone (Repeat).
template <class P>
concept LinePass = requires(P pass, const char* text, std::size_t at, std::uint8_t id,
                            std::uint64_t after, LineAction& action) {
    // What to look for: the ids are the pass' own.
    { pass.Patterns() } -> std::same_as<std::vector<Pattern>>;
    // A line starts at text[at]; occurrences follow in text order, then End with the offset in
    // the log after the line and its terminator.
    pass.Begin(text, at);
    pass.Match(id, at);
    { pass.End(after, action) } -> std::same_as<Next>;
    { pass.Repeat(static_cast<const LineAction&>(action)) } -> std::same_as<Next>;
    // An empty line (the mark of a text that is not a game log): the pass ends there.
    { pass.Empty() } -> std::same_as<void>;
};

}  // namespace ostrel
