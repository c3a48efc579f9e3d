// The match report of the results view: the log just analysed scored as matches, written as
// the report page and handed to the desktop's web browser, or saved where the user chooses.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/messages.h"

namespace ostrel {

// What the user is told when a log holds no kill or death to make a report of.
inline constexpr std::string_view kNoMatchEvents =
    "No kills or deaths found: there is no match report for this log.";

// The report page of the log at path (bytes, as the file system names it), with the file shown
// as file_label. Without a match the user is told so in an "Info:" message (as is a log that
// cannot be read) and nothing is given.
std::optional<std::string> BuildMatchReport(const std::string& path, std::string_view file_label,
                                            MessageSink& messages);

// Writes page to path; false, with the reason in error, when it cannot be written whole.
bool WriteMatchReport(const std::string& page, const QString& path, QString& error);

// The page's file name for a log: "qconsole.log" gives "qconsole-match-report.html".
QString MatchReportFileName(const QString& log_file_name);

// Where "Match report…" writes the page of a log: in the user's cache folder, made if missing.
QString CachedMatchReportPath(const QString& log_file_name);

}  // namespace ostrel
