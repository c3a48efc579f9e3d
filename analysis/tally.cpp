// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/tally.h"

#include "analysis/classify.h"
#include "analysis/rules.h"

namespace ostrel {

// Counts lines into the record one at a time. ResetTally runs once PlayerCount is final and before
// the first TallyLine, because it also gives each victim row its element 0.
void ResetTally(MatchRecord& record) {
    for (std::size_t p = 1; p <= static_cast<std::size_t>(record.PlayerCount); ++p) {
        record.Frags[p] = 0;
        record.Suicides[p] = 0;
        // Element 0 stands for ordinal 0, which is never used.
        record.FragVictims[p].assign(1, 0);
    }
}

bool TallyLine(MatchRecord& record, std::string_view line, MessageSink& messages) {
    const LineResult result = ClassifyLine(record, line);
    const TallyStep step = StepFor({result, record.LineVictim, record.LineKiller});
    if (step.stop) {
        ShowRunEnd(RunEnd::UnlistedPlayer, record, messages);
        return false;
    }
    if (step.frag_by != 0) {
        ++record.Frags[step.frag_by];
        // With element 0 in place, the victim lands at the index equal to the new count: the first
        // frag makes Frags 1 and fills element 1.
        record.FragVictims[step.frag_by].push_back(step.frag_victim);
    }
    if (step.suicide_of != 0) ++record.Suicides[step.suicide_of];
    return true;
}

}  // namespace ostrel
