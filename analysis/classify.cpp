#include "analysis/classify.h"

#include <utility>

#include "analysis/text_search.h"

namespace ostrel {

namespace {

bool IsSuicideLine(std::string_view line) {
    for (const std::string_view phrase : SuicidePhrases) {
        if (Position(line, phrase) > 0) return true;
    }
    return false;
}

}  // namespace

LineResult ClassifyLine(MatchRecord& record, std::string_view line) {
    record.LineVictim = 0;
    record.LineKiller = 0;
    std::size_t posA = 0;
    std::size_t posB = 0;

    // The first name is the lowest-numbered player named anywhere in the line, the second the
    // next lowest-numbered other one.
    for (int i = 1; i <= record.PlayerCount; ++i) {
        posA = Position(line, record.PlayerNames[static_cast<std::size_t>(i)]);
        if (posA > 0) {
            record.LineVictim = static_cast<PlayerNumber>(i);
            break;
        }
    }
    if (record.LineVictim != 0) {
        for (int j = 1; j <= record.PlayerCount; ++j) {
            if (j == record.LineVictim) continue;
            posB = Position(line, record.PlayerNames[static_cast<std::size_t>(j)]);
            if (posB > 0) {
                record.LineKiller = static_cast<PlayerNumber>(j);
                break;
            }
        }
    }

    if (IsSuicideLine(line)) {
        return record.LineVictim != 0 ? LineSuicide : LineUnlistedPlayer;
    }
    // Obituaries name the victim first: "victim was mortally wounded by killer".
    if (posA > posB) std::swap(record.LineVictim, record.LineKiller);
    return record.LineVictim != 0 && record.LineKiller != 0 ? LineFrag : LineNone;
}

}  // namespace ostrel
