// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/engine/run.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <optional>
#include <vector>

#include "analysis/engine/carriage_return_watch.h"
#include "analysis/engine/count_again.h"
#include "analysis/engine/first_pass.h"
#include "analysis/engine/later_part.h"
#include "analysis/engine/line_walker.h"
#include "analysis/engine/numbered_lines.h"
#include "analysis/line_cutter.h"
#include "analysis/log_reader.h"
#include "analysis/tally.h"

namespace ostrel {

namespace {

// What a run reads from, and the buffer that its reading on this thread shares.
struct Reading {
    TextSource& source;
    const RunOptions& options;
    LineEnds ends;
    std::vector<char>& buffer;
};

// Where a stretch of lines ends: at the end of the text, where a later line starts (the lines
// before all end with their terminator), or after a line that may be the text's last.
enum class StretchEnd { Text, LineStart, AfterLine };

// Streams the lines from start (where a line starts) up to end through a walker.
template <class Pass>
Flow Stream(const Reading& reading, LineWalker<Pass>& walker, std::uint64_t start,
            std::uint64_t end, StretchEnd kind) {
    assert((end == kNoLimit) == (kind == StretchEnd::Text));
    if (start == end) return Flow::Going;
    ChunkReader reader(reading.source, reading.buffer, reading.options.chunk,
                       Terminator(reading.ends), start, end, kind == StretchEnd::LineStart);
    Region region;
    while (reader.Next(region)) {
        if (walker.Walk(region) == Flow::Stopped) {
            return reader.ok() ? Flow::Stopped : Flow::SourceFailed;
        }
    }
    if (!reader.ok()) return Flow::SourceFailed;
    // A limit inside the text was reached, or the text changed under the run.
    if (end != kNoLimit && reader.total() != end) return Flow::SourceFailed;
    return Flow::Going;
}

constexpr std::uint64_t kNoSplit = 0;

// Where a long stretch from the text's start up to end is cut in two: at the first line start
// from the chosen share of its expected size on. kNoSplit for a short one, or where no line
// starts near there; none when the source failed.
std::optional<std::uint64_t> SplitPoint(const Reading& reading, std::uint64_t end) {
    const std::uint64_t size = std::min(reading.source.ExpectedSize(), end);
    if (size == UINT64_MAX || size < reading.options.split_from || size < 2) return kNoSplit;
    const unsigned share = std::min(reading.options.split_share, 1000u);
    const std::uint64_t from = size / 1000 * share + size % 1000 * share / 1000;
    std::vector<char>& buffer = reading.buffer;
    const auto look = static_cast<std::size_t>(std::min<std::uint64_t>(size, 64 * 1024));
    if (buffer.size() < look) buffer.resize(look);
    std::size_t got = 0;
    if (!reading.source.ReadAt(from, buffer.data(), look, got)) return std::nullopt;
    const void* terminator = std::memchr(buffer.data(), Terminator(reading.ends), got);
    if (terminator == nullptr) return kNoSplit;
    const std::uint64_t split =
        from + static_cast<std::uint64_t>(static_cast<const char*>(terminator) - buffer.data()) + 1;
    return split < size ? split : kNoSplit;
}

// What the first pass numbered, kept for the recount.
struct Numbering {
    NumberedLines first;
    // Where the first part ends: where the later part starts, or kNoLimit.
    std::uint64_t first_end = kNoLimit;
    std::optional<LaterPart> later;
};

// Takes the first pass through the whole text. Lines are numbered first (NumberedLines) and the
// pass goes through the numbers, looking at each distinct line once; it reads and looks at the
// lines themselves only where numbering stopped. A long log is cut in two, and a second thread
// numbers the later part while this one works on the first.
Flow WalkNumbered(const Reading& reading, LineWalker<FirstPass>& walker, Numbering& numbering) {
    const RunOptions& options = reading.options;
    const std::optional<std::uint64_t> split = SplitPoint(reading, kNoLimit);
    if (!split) return Flow::SourceFailed;
    if (*split != kNoSplit) {
        numbering.later.emplace(reading.source, options, reading.ends, *split, kNoLimit);
        numbering.first_end = *split;
    }
    const std::uint64_t first_end = numbering.first_end;

    NumberedLines& numbered = numbering.first;
    Flow flow = Flow::Going;
    const std::uint64_t size = reading.source.ExpectedSize();
    numbered.NumberRegions(reading.source, reading.buffer, options.chunk, reading.ends, 0,
                           first_end, WithinAQuarter(options.limits, std::min(size, first_end)),
                           [&walker, &flow](const NumberedLines& lines) {
                               LineWindow window(lines.region());
                               flow = walker.Replay(lines, &window);
                               return flow == Flow::Going;
                           });
    if (flow != Flow::Going) return flow;
    if (!numbered.ok()) return Flow::SourceFailed;
    const StretchEnd first_kind = numbering.later ? StretchEnd::LineStart : StretchEnd::Text;
    if (const Flow read = Stream(reading, walker, numbered.stop(), first_end, first_kind);
        read != Flow::Going) {
        return read;
    }
    if (!numbering.later) return Flow::Going;

    const NumberedLines& later = numbering.later->Wait();
    if (!later.ok()) return Flow::SourceFailed;
    walker.ForgetNumbers();
    LineWindow window(reading.source, reading.buffer, options.chunk, Terminator(reading.ends),
                      first_end, later.stop());
    if (const Flow replayed = walker.Replay(later, &window); replayed != Flow::Going) {
        return replayed;
    }
    return Stream(reading, walker, later.stop(), kNoLimit, StretchEnd::Text);
}

// Takes the recount through the lines up to end (after a line), the same road as the first
// pass, through the numbers that it left: only the lines that were not numbered are read again.
Flow Recount(const Reading& reading, LineWalker<CountAgain>& walker, Numbering& numbering,
             std::uint64_t end) {
    const NumberedLines& first = numbering.first;
    LineWindow first_window(reading.source, reading.buffer, reading.options.chunk,
                            Terminator(reading.ends), first.origin(), first.stop());
    if (const Flow flow = walker.ReplayAll(first, end, &first_window); flow != Flow::Going) {
        return flow;
    }
    if (end <= first.stop()) return Flow::Going;
    if (end <= numbering.first_end) {
        return Stream(reading, walker, first.stop(), end, StretchEnd::AfterLine);
    }
    const Flow read =
        Stream(reading, walker, first.stop(), numbering.first_end, StretchEnd::LineStart);
    if (read != Flow::Going) return read;
    assert(numbering.later);
    const NumberedLines& later = numbering.later->Wait();
    walker.ForgetNumbers();
    LineWindow window(reading.source, reading.buffer, reading.options.chunk,
                      Terminator(reading.ends), numbering.first_end, later.stop());
    if (const Flow flow = walker.ReplayAll(later, end, &window); flow != Flow::Going) return flow;
    if (end <= later.stop()) return Flow::Going;
    return Stream(reading, walker, later.stop(), end, StretchEnd::AfterLine);
}

// Adds the counts of the later lines after those of the earlier ones. The later lines are
// usually nearly all of them, so their frag records are kept, with the earlier ones put first.
void Append(MatchRecord& record, MatchRecord& later) {
    for (std::size_t p = 1; p <= static_cast<std::size_t>(record.PlayerCount); ++p) {
        record.Frags[p] += later.Frags[p];
        record.Suicides[p] += later.Suicides[p];
        std::vector<PlayerNumber>& victims = record.FragVictims[p];
        std::vector<PlayerNumber>& more = later.FragVictims[p];
        more.insert(more.begin() + 1, victims.begin() + 1, victims.end());
        victims.swap(more);
    }
    record.LineVictim = later.LineVictim;
    record.LineKiller = later.LineKiller;
}

// A run with the line ends given: its end, and whether the first pass read the whole text.
struct Attempt {
    RunEnd end;
    bool read_all;
};

Attempt RunWithEnds(const Reading& reading, MatchRecord& record) {
    record.MaxPlayers = kPlayerLimit;
    record.PlayerCount = 0;
    MatchRecord later;
    FirstPass first(record, later);
    LineWalker<FirstPass> first_walker(reading.ends, reading.options.kernel, first);
    Numbering numbering;
    switch (WalkNumbered(reading, first_walker, numbering)) {
        case Flow::Going:
            break;
        case Flow::Stopped:
            return {first.end(), false};
        case Flow::SourceFailed:
            return {RunEnd::SourceTrouble, false};
    }
    if (record.PlayerCount == 0) return {RunEnd::NoPlayers, true};
    assert(HasResults(record));

    // The recount: the lines up to the last new player, with all players known.
    ResetTally(record);
    CountAgain again(record);
    LineWalker<CountAgain> walker(reading.ends, reading.options.kernel, again);
    const Flow flow = Recount(reading, walker, numbering, first.count_again());
    again.Finish();
    switch (flow) {
        case Flow::Going:
            break;
        case Flow::Stopped:
            return {again.changed() ? RunEnd::SourceTrouble : RunEnd::UnlistedPlayer, true};
        case Flow::SourceFailed:
            return {RunEnd::SourceTrouble, true};
    }
    first.Finish();
    if (first.counted_later_lines()) Append(record, later);
    return {first.unlisted() ? RunEnd::UnlistedPlayer : RunEnd::Table, true};
}

}  // namespace

RunEnd RunAnalysis(TextSource& source, MatchRecord& record, const RunOptions& requested) {
    RunOptions options = requested;
    options.chunk = ChunkFor(source, requested.chunk);
    std::vector<char> buffer;
    // A log with CR ends shows one in its first chunk, nearly always.
    const std::optional<bool> early =
        HasCarriageReturn(source, buffer, options.chunk, 0, options.chunk);
    if (!early) return RunEnd::SourceTrouble;
    if (*early) return RunWithEnds({source, options, LineEnds::CarriageReturn, buffer}, record).end;

    // Read as a log with LF ends, which it is unless a CR turns up later: the watch sees every
    // byte that the run reads, and only the rest of a run that stopped early is looked through.
    CarriageReturnWatch watch(source);
    const Attempt attempt = RunWithEnds({watch, options, LineEnds::LineFeedOnly, buffer}, record);
    if (attempt.end == RunEnd::SourceTrouble) return RunEnd::SourceTrouble;
    std::optional<bool> late = watch.seen();
    if (!*late && !attempt.read_all) late = HasCarriageReturn(source, buffer, options.chunk);
    if (!late) return RunEnd::SourceTrouble;
    if (!*late) return attempt.end;
    return RunWithEnds({source, options, LineEnds::CarriageReturn, buffer}, record).end;
}

}  // namespace ostrel
