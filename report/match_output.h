// SPDX-License-Identifier: GPL-3.0-or-later
// The writers of ostrel-report --match: a writer takes one match at a time, so that the output
// of a long log is written while it is read, and ends the output with the totals. The text
// tables and the CSV are here; the JSON and the page have their own files, and the formats
// are chosen by name in match_formats.h.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "match/match_stats.h"

namespace ostrel {

class MatchWriter {
  public:
    virtual ~MatchWriter() = default;
    // False for a format that shows nobody's victims by name (see MatchSink::WantsVictims).
    virtual bool WantsVictims() const { return true; }
    // The text of the next match to show (the first one also opens the output).
    virtual std::string Next(const match::Match& match) = 0;
    // The text that ends the output: the totals and the records over the matches shown.
    virtual std::string End(const std::vector<match::TotalsRow>& totals,
                            const std::vector<match::Record>& records) = 0;
    // The same text handed to write; a writer whose end is long hands it on in pieces.
    virtual void WriteEnd(const std::vector<match::TotalsRow>& totals,
                          const std::vector<match::Record>& records,
                          const std::function<void(std::string_view)>& write) {
        write(End(totals, records));
    }
};

// Per match a header line (file, map, started) and its ranked table, then the totals and the
// records.
std::unique_ptr<MatchWriter> MakeMatchTextWriter();
// One row per player and match, with the frags of each weapon; quoted as RFC 4180 asks.
std::unique_ptr<MatchWriter> MakeMatchCsvWriter();

}  // namespace ostrel
