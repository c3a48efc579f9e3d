// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/match_formats.h"

#include <array>
#include <cstddef>

#include "report/json_output.h"
#include "report/match_html.h"

namespace ostrel {

namespace {

using Pieces = std::function<void(std::string_view)>;

// A writer for a format that needs all matches at once: it keeps them and writes the whole
// document at the end, in pieces as it is made.
template <void (*Write)(const match::MatchStats&, const Pieces&), bool kVictims>
std::unique_ptr<MatchWriter> WholeDocument() {
    class Writer final : public MatchWriter {
      public:
        bool WantsVictims() const override { return kVictims; }
        std::string Next(const match::Match& match) override {
            stats_.matches.push_back(match);
            return {};
        }
        std::string End(const std::vector<match::TotalsRow>& totals,
                        const std::vector<match::Record>& records) override {
            std::string document;
            WriteEnd(totals, records, [&document](std::string_view piece) { document += piece; });
            return document;
        }
        void WriteEnd(const std::vector<match::TotalsRow>& totals,
                      const std::vector<match::Record>& records, const Pieces& write) override {
            stats_.totals = totals;
            stats_.records = records;
            Write(stats_, write);
        }

      private:
        match::MatchStats stats_;
    };
    return std::make_unique<Writer>();
}

constexpr std::array<MatchFormat, 4> kFormats = {{
    {"text", MakeMatchTextWriter, false},
    {"csv", MakeMatchCsvWriter, false},
    {"json", MakeMatchJsonWriter, true},
    // The page reads who fragged whom by places (Match::frags), not by name.
    {"html", WholeDocument<WriteMatchHtml, false>, false},
}};

}  // namespace

const MatchFormat* FindMatchFormat(std::string_view name) {
    for (const MatchFormat& format : kFormats) {
        if (format.name == name) return &format;
    }
    return nullptr;
}

std::string MatchFormatNames(std::string_view between, std::string_view before_last) {
    std::string names;
    for (std::size_t i = 0; i < kFormats.size(); ++i) {
        if (i > 0) names += i + 1 < kFormats.size() ? between : before_last;
        names += kFormats[i].name;
    }
    return names;
}

}  // namespace ostrel
