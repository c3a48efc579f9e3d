// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/classify.h"

#include "analysis/text_search.h"

namespace ostrel {

// Searches the line for each listed player's name and each suicide phrase, then has Classify judge
// the findings together and leaves the victim and killer in the record.
LineResult ClassifyLine(MatchRecord& record, std::string_view line) {
    LineFindings findings;
    for (int p = 1; p <= record.PlayerCount; ++p) {
        const std::size_t position =
            Position(line, record.PlayerNames[static_cast<std::size_t>(p)]);
        // Positions count from 1, so 0 means the name does not occur.
        if (position > 0) findings.AddName(static_cast<PlayerNumber>(p), position);
    }
    for (const std::string_view phrase : SuicidePhrases) {
        if (Position(line, phrase) > 0) findings.AddSuicidePhrase();
    }
    const LineAction action = Classify(findings);
    record.LineVictim = action.victim;
    record.LineKiller = action.killer;
    return action.result;
}

}  // namespace ostrel
