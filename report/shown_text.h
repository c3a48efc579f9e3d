// SPDX-License-Identifier: GPL-3.0-or-later
// How the report's outputs show what comes from outside: a player's or a map's name (bytes of
// the log), a path as given, numbers, the room a text takes on screen and a CSV cell. Every
// writer takes these from here, so that the formats show the same thing the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "match/match_stats.h"
#include "results/name_decoding.h"

namespace ostrel {

// A name from the log as it is shown: Windows-1250 decoded to UTF-8 (see DecodeName).
std::string ShownName(std::string_view bytes);
// The same without a copy where the name shows as it is (printable ASCII, which reads the same
// in Windows-1250: a long log's output repeats the same names many times); else decoded into
// scratch.
std::string_view ShownName(const std::string& bytes, std::string& scratch);

// The map of a match as shown: its name decoded, "(none)" for the events before the first map.
std::string MapText(const match::Match& match);
std::string MapText(std::string_view map);

// A rival as the text and the page show it, the name with the frags: "Ann (3)".
std::string RivalText(const match::Rival& rival);

// A file's name as shown, made once for all its matches: the path as valid UTF-8; on a
// terminal, with its control characters as U+FFFD as well (ShownUtf8), as in a name, so that
// it cannot steer the terminal. (A format with its own escapes, JSON or CSV, keeps them.)
class FileLabel {
  public:
    enum class Place { Document, Terminal };
    explicit FileLabel(Place place = Place::Document)
        : shown_(place == Place::Terminal ? ShownUtf8 : ValidUtf8) {}
    const std::string& operator()(const std::string& file);

  private:
    std::string (*shown_)(std::string_view);
    std::string file_;
    std::string label_;
};

// Characters on screen, for lining up columns: UTF-8 continuation bytes take no room.
std::size_t Width(std::string_view utf8);
// The text cut to at most `limit` characters, an ellipsis marking a cut.
std::string Shortened(std::string_view utf8, std::size_t limit);

void AppendNumber(std::string& out, std::int64_t number);

// A text cell of a CSV row, quoted as RFC 4180 asks. A cell that a spreadsheet would take for
// a formula (one that begins with =, +, -, @, a tab or a CR) gets a ' in front.
void AppendCsvText(std::string& out, std::string_view text);

}  // namespace ostrel
