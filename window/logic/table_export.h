// What the results view copies and saves: the table in the formats of ostrel-report, the types
// "Save table as…" offers, the match report page, and the names the dialogs suggest.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/match_record.h"
#include "analysis/messages.h"
#include "report/report_output.h"

namespace ostrel {

// A type of "Save table as…": the dialog's filter, the suffix it adds, the format written.
struct SavedType {
    std::string_view filter;
    std::string_view suffix;
    ReportFormat format;
};
inline constexpr std::array<SavedType, 3> kSavedTypes = {{
    {"Text (*.txt)", "txt", ReportFormat::Text},
    {"CSV (*.csv)", "csv", ReportFormat::Csv},
    {"JSON (*.json)", "json", ReportFormat::Json},
}};

// The line ends of the copied table: the clipboard of Windows expects CR LF.
enum class ClipboardLineEnds { Lf, CrLf };

// The table as ostrel-report prints it, for the clipboard.
std::string CopiedTable(const MatchRecord& record, ClipboardLineEnds ends);

// The table saved as type, for the log at path with the messages its run showed.
std::string SavedTable(const SavedType& type, const MatchRecord& record, std::string_view path,
                       const std::vector<std::string>& messages);

// The name "Save table as…" suggests, without a suffix (the dialog adds the chosen type's):
// "qconsole.log" gives "qconsole-table".
std::string SavedTableName(std::string_view logPath);

// The match report page of the log at path (bytes, as the file system names it), scored afresh
// as matches. It names the file without its folder, so that a page passed on tells nothing of
// the user's folders. Without a match the user is told so in an "Info:" message (as is a log
// that cannot be read) and nothing is given.
std::optional<std::string> MatchReportPage(const std::string& path, MessageSink& messages);

// The report page's file name for a log: "qconsole.log" gives "qconsole-match-report.html".
std::string MatchReportFileName(std::string_view logPath);

}  // namespace ostrel
