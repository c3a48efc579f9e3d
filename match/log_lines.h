// The one place where the match statistics read a log's lines: through the analysis' own
// streaming reader, so that a line here is exactly a line of the results table's analysis.
// (The fuzz target's plain reading of the same lines, ReadLine, comes through here too, and so
// do LineHash and SameLine, by which lines are told apart.)
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "analysis/line_cutter.h"
#include "analysis/log_reader.h"
#include "analysis/text_source.h"

namespace ostrel::match {

inline constexpr std::size_t kLineChunk = 256 * 1024;

// Whether lines end with CR (some CR anywhere) or with LF, by DetectLineEnds over each piece.
inline bool DetectEnds(TextSource& source, std::vector<char>& buffer, std::size_t chunk,
                       LineEnds& ends) {
    if (buffer.size() < chunk) buffer.resize(chunk);
    ends = LineEnds::LineFeedOnly;
    for (std::uint64_t offset = 0;;) {
        std::size_t got = 0;
        if (!source.ReadAt(offset, buffer.data(), chunk, got)) return false;
        if (got == 0) return true;
        if (DetectLineEnds({buffer.data(), got}) == LineEnds::CarriageReturn) {
            ends = LineEnds::CarriageReturn;
            return true;
        }
        offset += got;
    }
}

// Calls on_line(text) for each line that is not empty, in order, with the text of the line
// without its end, and then on_piece_end() when the texts of the lines handed out so far are
// about to go. Empty lines are passed over and reading goes on after them. The source is read in
// pieces of about chunk bytes. False when the source failed.
template <class OnLine, class OnPieceEnd>
bool ForEachLine(TextSource& source, OnLine&& on_line, OnPieceEnd&& on_piece_end,
                 std::size_t chunk) {
    // A short text needs no more buffer than its own length (plus the byte after it).
    if (const std::uint64_t expected = source.ExpectedSize(); expected < chunk) {
        chunk = static_cast<std::size_t>(expected) + 1;
    }
    std::vector<char> buffer;
    LineEnds ends{};
    if (!DetectEnds(source, buffer, chunk, ends)) return false;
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
bool ForEachLine(TextSource& source, OnLine&& on_line, std::size_t chunk = kLineChunk) {
    return ForEachLine(
        source, on_line, [] {}, chunk);
}

}  // namespace ostrel::match
