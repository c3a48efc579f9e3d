// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/run_end.h"

#include "analysis/app_info.h"

namespace ostrel {

// Turns the way a run ended into at most one message for the sink. Two of the texts are built on
// demand, because they carry the record's player limit or the contact.
std::string TooManyPlayersMessage(int maxPlayers) {
    return "Too many players in log. Max. is " + std::to_string(maxPlayers) + "!";
}

std::string UnlistedPlayerMessage() {
    std::string text = "Error - Playa not in d list\nPlz, send LOG file to ";
    text += kMaintainerContact;
    text += "\nThanx U, B wild !";
    return text;
}

void ShowRunEnd(RunEnd end, const MatchRecord& record, MessageSink& messages) {
    // There is no default case, so a compiler that checks switches over enums can point out a new
    // RunEnd value that has no branch here.
    switch (end) {
        case RunEnd::NotALog:
            messages.ShowMessage(kNotALogMessage, kInfoTitle, MessageIcon::Information);
            break;
        case RunEnd::TooManyPlayers:
            // The limit is taken from the record, so a MaxPlayers of 16 ends the text with "Max.
            // is 16!".
            messages.ShowMessage(TooManyPlayersMessage(record.MaxPlayers), kInfoTitle,
                                 MessageIcon::Information);
            break;
        case RunEnd::NoPlayers:
            messages.ShowMessage(kNoPlayersMessage, kInfoTitle, MessageIcon::Information);
            break;
        case RunEnd::UnlistedPlayer:
            messages.ShowMessage(UnlistedPlayerMessage(), kAppTitle, MessageIcon::None);
            break;
        case RunEnd::Table:
        case RunEnd::SourceTrouble:
            break;
    }
}

}  // namespace ostrel
