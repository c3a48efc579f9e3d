// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of the main window that the results table does not make: caption, fixed labels, the
// info line of both views, the results view's menu, and the window's own messages.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace ostrel {

inline constexpr std::string_view kCaption = "Ostrel 4 KINGPIN";
inline constexpr std::string_view kOkText = "O.K.";
inline constexpr std::string_view kIdText = "ID ";         // LblText
inline constexpr std::string_view kIdArrowText = "ID ->";  // LblText2

// LblInfo at start: the prompt and the version.
std::string StartInfoLine();
// The legend of the table, on LblInfo.
inline constexpr std::string_view kLegendText = "LEGEND: T = total, F = frags, S = suicides";
// LblInfo in the results view, and after "O.K." too: the file name (no folder), the note (the
// legend unless another is given) and the version.
std::string ResultsInfoLine(std::string_view fileName, std::string_view note = kLegendText);

// What LblInfo shows: its text, and its tooltip (none when empty).
struct InfoLine {
    std::string text;
    std::string tip;
    friend bool operator==(const InfoLine&, const InfoLine&) = default;
};
// The width in pixels of a text (UTF-8) as a front end draws it in LblInfo.
using TextWidth = std::function<int(std::string_view)>;
// ResultsInfoLine within width pixels: a file name too long for it is cut, at a character, and
// ends in "…", so that the note and the version stay in sight; the tooltip then shows the whole
// name.
InfoLine FittedResultsInfoLine(std::string_view fileName, std::string_view note, int width,
                               const TextWidth& textWidth);

// The title of a message box: the application's title when the message gives none.
std::string_view MessageTitle(std::string_view title);

// The results view's actions and the dialogs they open ("…" is U+2026).
inline constexpr std::string_view kCopyTableText = "Copy table";
inline constexpr std::string_view kSaveTableText = "Save table as\u2026";
inline constexpr std::string_view kMatchReportText = "Match report\u2026";
inline constexpr std::string_view kSaveMatchReportText = "Save match report\u2026";
inline constexpr std::string_view kSaveTableTitle = "Save table as";
inline constexpr std::string_view kSaveMatchReportTitle = "Save match report";
inline constexpr std::string_view kMatchReportFilter = "Web pages (*.html *.htm)";

// The results view's button to the match report (beside "O.K."'s style), and its tooltip.
inline constexpr std::string_view kMatchesText = "Matches";
inline constexpr std::string_view kMatchesTip = "The match statistics of this log, per map";
// How the message begins that tells, after a run's message box, that the log has a match
// report; how to open it follows.
inline constexpr std::string_view kMatchReportExists =
    "This log has a match report (kills and deaths per map): ";

// What the user is told when a log holds no kill or death to make a report of.
inline constexpr std::string_view kNoMatchEvents =
    "No kills or deaths found: there is no match report for this log.";

// What a file is that could not be written, for CannotSaveMessage.
enum class SavedThing { Table, MatchReport };
// The message when a file cannot be written whole, with the system's reason.
std::string CannotSaveMessage(SavedThing thing, std::string_view path, std::string_view reason);
// The message when no web browser opened the report page saved at path.
std::string NoBrowserMessage(std::string_view path);

}  // namespace ostrel
