// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis run as the program performs it (see README.md beside this file): both passes
// stream the log in chunks through a small buffer, number its lines by their bytes
// (NumberedLines) so that each distinct line is looked at once, and look for all phrases or
// names of a pass at once (PatternFilter). A long log is cut in two, and a second thread numbers
// the later part's lines. The results are exactly those of DiscoverLine, ClassifyLine and
// TallyLine applied line by line, since the engine decides through the same rules (rules.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "analysis/engine/numbered_lines.h"
#include "analysis/engine/pattern_filter.h"
#include "analysis/line_cutter.h"
#include "analysis/match_record.h"
#include "analysis/run_end.h"
#include "analysis/text_source.h"

namespace ostrel {

struct RunOptions {
    std::size_t chunk = kChunk;
    FilterKernel kernel = FilterKernel::Best;
    // A log of at least this many bytes is cut in two, and a second thread numbers the lines
    // of the later part (NumberedLines) while the first part is analysed.
    std::uint64_t split_from = 16 << 20;
    // Where the cut goes, in thousandths of the log's size: at the first line start from there.
    // A quarter, as this thread also goes through all the numbers and reads again the lines
    // that the second marks unknown: CPU time per thread is then about even.
    unsigned split_share = 250;
    // Without, this thread numbers the later part itself before it analyses the first.
    bool parallel = true;
    // For numbering; a run numbering the later part also keeps that within a quarter of the log.
    NumberingLimits limits{};
};

// Runs discovery and tally over the source into record, without showing anything.
RunEnd RunAnalysis(TextSource& source, MatchRecord& record, const RunOptions& options = {});

}  // namespace ostrel
