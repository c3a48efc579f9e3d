// SPDX-License-Identifier: GPL-3.0-or-later
// The match statistics from the window: the report page of a log, its file name, and when and
// how the user is told that a log has one, or that it is a server's log that the table does not
// score as the game does.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/messages.h"
#include "window/logic/window_rules.h"

namespace ostrel {

// The match report page of the log at path (bytes, as the file system names it), scored afresh
// as matches. It names the file without its folder, so that a page passed on tells nothing of
// the user's folders. Without a match the user is told so in an "Info:" message (as is a log
// that cannot be read) and nothing is given.
std::optional<std::string> MatchReportPage(const std::string& path, MessageSink& messages);

// The type the dialog of "Save match report…" offers.
inline constexpr std::string_view kMatchReportSuffix = "html";
// The report page's file name for a log: "qconsole.log" gives "qconsole-match-report.html".
std::string MatchReportFileName(std::string_view logPath);

// Whether the log at path has a match report, that is, a line that the match statistics read
// as a kill or a death. Reading stops at the first such line, so a log with matches costs
// little; a log without reads to its end. A file that cannot be read has none, silently.
bool HoldsMatchEvents(const std::string& path);

// Whether the log at path is a dedicated server's: its first lines carry the server's prefix.
// The window asks this alone. For now it knows the one prefix the match statistics take off
// today, the echo "[ " of a server's console; their detection of a file's prefixes (time
// stamps among them) is to answer here instead. A file that cannot be read is none, silently.
bool IsServerLog(const std::string& path);

// What the results view's info line says in place of the legend for a server's log: the table
// reads its lines by the table's rules, and the match report scores them as the game does.
std::string ServerLogNote();

// The tooltip of the results view's "Matches" button, with its key.
std::string MatchesTip();

// What tells the user, in view, that the log has a match report and how to open it.
std::string MatchReportHint(View view);

// After a run on the log at path that showed shownMessages message boxes and left the window
// in view: when there was a box and the log has a match report, says so in an "Info:" message.
// After a run without a box the log is not read again: the results view shows its button.
void TellOfMatchReport(const std::string& path, std::size_t shownMessages, View view,
                       MessageSink& messages);

}  // namespace ostrel
