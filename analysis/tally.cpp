#include "analysis/tally.h"

#include "analysis/app_info.h"
#include "analysis/classify.h"

namespace ostrel {

std::string UnlistedPlayerMessage() {
    std::string text = "Error - Playa not in d list\nPlz, send LOG file to ";
    text += kMaintainerContact;
    text += "\nThanx U, B wild !";
    return text;
}

void ResetTally(MatchRecord& record) {
    for (std::size_t p = 1; p <= static_cast<std::size_t>(record.PlayerCount); ++p) {
        record.Frags[p] = 0;
        record.Suicides[p] = 0;
        // Element 0 stands for ordinal 0, which is never used.
        record.FragVictims[p].assign(1, 0);
    }
}

bool TallyLine(MatchRecord& record, std::string_view line, MessageSink& messages) {
    switch (ClassifyLine(record, line)) {
        case LineFrag: {
            const PlayerNumber killer = record.LineKiller;
            ++record.Frags[killer];
            record.FragVictims[killer].push_back(record.LineVictim);
            return true;
        }
        case LineSuicide:
            // A suicide is no frag and leaves the frag record alone.
            ++record.Suicides[record.LineVictim];
            return true;
        case LineUnlistedPlayer:
            messages.ShowMessage(UnlistedPlayerMessage(), kAppTitle, MessageIcon::None);
            return false;
        case LineNone:
            return true;
    }
    return true;
}

}  // namespace ostrel
