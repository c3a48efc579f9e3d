// The one place where the match statistics read a log's lines: through the analysis' own
// streaming reader, so that a line here is exactly a line of the results table's analysis.
// (The fuzz target's plain reading of the same lines, ReadLine, comes through here too.)
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "analysis/line_cutter.h"
#include "analysis/log_reader.h"
#include "analysis/text_source.h"

namespace ostrel::match {

// Calls on_line(text) for each line that is not empty, in order, with the text of the line
// without its end, and then on_piece_end() when the texts of the lines handed out so far are
// about to go. Empty lines are passed over and reading goes on after them. The source is read in
// pieces of about chunk bytes. False when the source failed.
template <class OnLine, class OnPieceEnd>
bool ForEachLine(TextSource& source, OnLine&& on_line, OnPieceEnd&& on_piece_end,
                 std::size_t chunk) {
    chunk = ChunkFor(source, chunk);
    std::vector<char> buffer;
    const std::optional<bool> crlf = HasCarriageReturn(source, buffer, chunk);
    if (!crlf) return false;
    const LineEnds ends = *crlf ? LineEnds::CarriageReturn : LineEnds::LineFeedOnly;
    ChunkReader reader(source, buffer, chunk, Terminator(ends), 0, kNoLimit);
    LineCutter cutter(ends);
    Region region;
    while (reader.Next(region)) {
        cutter.Start(region);
        if (!region.final) {
            cutter.ForEachLine([&](Found found, const LineSpan& span) {
                if (found == Found::Line && span.end > span.text) {
                    on_line(std::string_view(region.text + span.text, span.end - span.text));
                }
                return true;
            });
            on_piece_end();
            continue;
        }
        // The last region, where the end of the text has rules of its own.
        LineSpan span;
        for (std::size_t start = 0;;) {
            const Found found = cutter.Locate(start, span);
            if (found == Found::Nothing) break;
            if (found == Found::EmptyLine) {
                ++start;
                continue;
            }
            if (span.end > span.text) {
                on_line(std::string_view(region.text + span.text, span.end - span.text));
            }
            if (!span.ended) break;
            start = span.end + 1;
        }
        on_piece_end();
    }
    return reader.ok();
}

template <class OnLine>
bool ForEachLine(TextSource& source, OnLine&& on_line, std::size_t chunk = kChunk) {
    return ForEachLine(
        source, on_line, [] {}, chunk);
}

}  // namespace ostrel::match
