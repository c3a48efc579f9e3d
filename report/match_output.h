// The output formats of ostrel-report --match: the match statistics as text tables, CSV and
// JSON. A format is a name and a maker of its writer in one table, so that adding one is
// adding a row. Writers take one match at a time, so that the output of a long log is written
// while it is read.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "match/match_stats.h"

namespace ostrel {

class MatchWriter {
  public:
    virtual ~MatchWriter() = default;
    // False for a format that shows nobody's victims (see MatchSink::WantsVictims).
    virtual bool WantsVictims() const { return true; }
    // The text of the next match to show (the first one also opens the output).
    virtual std::string Next(const match::Match& match) = 0;
    // The text that ends the output: the totals over the matches shown.
    virtual std::string End(const std::vector<match::TotalsRow>& totals) = 0;
};

struct MatchFormat {
    std::string_view name;
    std::unique_ptr<MatchWriter> (*make)();
};

// The format called name, or nullptr.
const MatchFormat* FindMatchFormat(std::string_view name);
// The names of all formats for a help text: "text, csv or json".
std::string MatchFormatNames();

// The map of a match as shown: its name decoded, "(none)" for the events before the first map.
std::string MapText(const match::Match& match);

// A writer for a format that needs all matches at once: it keeps them and writes the whole
// document at the end.
template <std::string (*Write)(const match::MatchStats&)>
std::unique_ptr<MatchWriter> WholeDocument() {
    class Writer final : public MatchWriter {
      public:
        std::string Next(const match::Match& match) override {
            stats_.matches.push_back(match);
            return {};
        }
        std::string End(const std::vector<match::TotalsRow>& totals) override {
            stats_.totals = totals;
            return Write(stats_);
        }

      private:
        match::MatchStats stats_;
    };
    return std::make_unique<Writer>();
}

// Per match a header line (file, map, started) and its ranked table, then the totals.
std::unique_ptr<MatchWriter> MakeMatchTextWriter();
// One row per player and match, with the frags of each weapon; quoted as RFC 4180 asks.
std::unique_ptr<MatchWriter> MakeMatchCsvWriter();
// {"matches": [...], "totals": {"players": [...]}}, players ranked, names decoded.
std::unique_ptr<MatchWriter> MakeMatchJsonWriter();

// The whole output of a format for matches at hand.
std::string FormatMatches(MatchWriter& writer, const match::MatchStats& stats);
std::string FormatMatchText(const match::MatchStats& stats);
std::string FormatMatchCsv(const match::MatchStats& stats);
std::string FormatMatchJson(const match::MatchStats& stats);

}  // namespace ostrel
