// SPDX-License-Identifier: GPL-3.0-or-later
// How an analysis run ends, and the one place where each end becomes the message the user sees.
#pragma once

#include <string>
#include <string_view>

#include "analysis/match_record.h"
#include "analysis/messages.h"

namespace ostrel {

// Every end but Table comes with a message (ShowRunEnd); SourceTrouble is handled by the caller.
enum class RunEnd {
    Table,
    NotALog,
    TooManyPlayers,
    NoPlayers,
    UnlistedPlayer,
    // The source failed, or a later read did not find the text of an earlier one.
    SourceTrouble,
};

// The texts of the messages that end a run without a table.
inline constexpr std::string_view kNotALogMessage =
    "It's NOT Kingpin log file or file is corrupted!";
inline constexpr std::string_view kNoPlayersMessage = "No players found!";
// The message shown when a log names more players than maxPlayers.
std::string TooManyPlayersMessage(int maxPlayers);

// The message shown when a suicide line names none of the players found.
std::string UnlistedPlayerMessage();

// Shows the message that belongs to a run's end, if any.
void ShowRunEnd(RunEnd end, const MatchRecord& record, MessageSink& messages);

}  // namespace ostrel
