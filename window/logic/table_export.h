// SPDX-License-Identifier: GPL-3.0-or-later
// What the results view copies and saves: the table in the formats of ostrel-report, the types
// "Save table as…" offers, and the name the dialog suggests.
#pragma once

#include <array>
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
#ifdef _WIN32
inline constexpr ClipboardLineEnds kClipboardLineEnds = ClipboardLineEnds::CrLf;
#else
inline constexpr ClipboardLineEnds kClipboardLineEnds = ClipboardLineEnds::Lf;
#endif

// The table as ostrel-report prints it, for the clipboard.
std::string CopiedTable(const MatchRecord& record, ClipboardLineEnds ends);

// The table saved as type, for the log at path with the messages its run showed.
std::string SavedTable(const SavedType& type, const MatchRecord& record, std::string_view path,
                       const std::vector<std::string>& messages);

// The name "Save table as…" suggests, without a suffix (the dialog adds the chosen type's):
// "qconsole.log" gives "qconsole-table".
std::string SavedTableName(std::string_view logPath);

}  // namespace ostrel
