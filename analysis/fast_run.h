// The analysis run as the program performs it: both passes stream the log in chunks through a
// small buffer and look for all phrases or names of a pass at once (PatternFilter), so that a
// log of hundreds of megabytes is analysed about as fast as it can be read. A long log is cut
// in two parts, the later one prepared on a second thread. Its results are exactly those of
// DiscoverLine, ClassifyLine and TallyLine applied line by line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "analysis/match_record.h"
#include "analysis/messages.h"
#include "analysis/numbered_lines.h"
#include "analysis/pattern_filter.h"
#include "analysis/text_source.h"

namespace ostrel {

// How a run ended; every end but Table comes with a message (ShowRunEnd).
enum class RunEnd {
    Table,
    NotALog,
    TooManyPlayers,
    NoPlayers,
    UnlistedPlayer,
    // The source failed, or the second pass did not find the text of the first.
    SourceTrouble,
};

struct RunOptions {
    std::size_t chunk = 256 * 1024;
    FilterKernel kernel = FilterKernel::Best;
    // A log of at least this many bytes is cut in two, and a second thread numbers the lines
    // of the later part (NumberedLines) while the first part is analysed.
    std::uint64_t split_from = 16 << 20;
    // Where the cut goes, in thousandths of the log's size: at the first line start from there.
    // The first part costs more a line than numbering does.
    unsigned split_share = 450;
    // Without, this thread numbers the later part itself before it analyses the first.
    bool parallel = true;
    NumberingLimits limits{};
};

// Runs discovery and tally over the source into record, without showing anything.
RunEnd RunAnalysis(TextSource& source, MatchRecord& record, const RunOptions& options = {});

// Shows the message that belongs to a run's end, if any.
void ShowRunEnd(RunEnd end, const MatchRecord& record, MessageSink& messages);

}  // namespace ostrel
