// SPDX-License-Identifier: GPL-3.0-or-later
// The output formats of ostrel-report --match by name: a format is a row of one table, its name
// and the maker of its writer, so that adding one is adding a row. Above the writers: the
// table knows them, they do not know it or each other.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "report/match_output.h"

namespace ostrel {

struct MatchFormat {
    std::string_view name;
    std::unique_ptr<MatchWriter> (*make)();
    // Whether the output is written even when no match is shown: a document that says so.
    bool written_without_matches;
};

// The format called name, or nullptr.
const MatchFormat* FindMatchFormat(std::string_view name);
// The names of all formats for a help text: "text, csv, json or html".
std::string MatchFormatNames(std::string_view between = ", ",
                             std::string_view before_last = " or ");

}  // namespace ostrel
