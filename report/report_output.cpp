// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_output.h"

#include "report/json_output.h"
#include "report/shown_text.h"
#include "results/name_decoding.h"
#include "results/results_table.h"

namespace ostrel {

// Turns one match record into the text, CSV or JSON that the report prints. ParseReportFormat
// gives the caller a ReportFormat, leaving format untouched when it returns false, and FormatTable
// uses that value to pick the formatter. Text and CSV come back empty when HasResults turns the
// record down, a check that FormatText and FormatCsv do not make themselves.
bool ParseReportFormat(std::string_view name, ReportFormat& format) {
    if (name == "text") {
        format = ReportFormat::Text;
    } else if (name == "csv") {
        format = ReportFormat::Csv;
    } else if (name == "json") {
        format = ReportFormat::Json;
    } else {
        return false;
    }
    return true;
}

std::string FormatText(const MatchRecord& record) {
    const ResultsTable table = BuildResultsTable(record);
    std::string out;
    for (const ResultsLabel& label : table.PlayerLabels) out += label.text + "\n";
    out += table.ColumnHeader + "\n";
    for (const ResultsLabel& row : table.ScoreRows) out += row.text + "\n";
    return out;
}

std::string FormatCsv(const MatchRecord& record) {
    const int n = record.PlayerCount;
    std::string out = "number,name,total,frags,suicides";
    // These columns run over the same 1 to n as the victims loop below, so header and cells line
    // up; two players give vs_01,vs_02.
    for (int o = 1; o <= n; ++o) out += ",vs_" + FormatTwoDigits(o);
    out += '\n';
    for (int p = 1; p <= n; ++p) {
        // The player's number is the index itself, so entry 0 of the record's arrays is never read
        // here.
        const auto slot = static_cast<std::size_t>(p);
        out += std::to_string(p) + ',';
        AppendCsvText(out, DecodeName(record.PlayerNames[slot]));
        // The total is frags less suicides: 5 frags and 2 suicides are written as 3,5,2.
        out += ',' + std::to_string(record.Frags[slot] - record.Suicides[slot]) + ',' +
               std::to_string(record.Frags[slot]) + ',' + std::to_string(record.Suicides[slot]);
        const auto victims = CountVictims(record, p);
        for (int o = 1; o <= n; ++o) {
            out += ',' + std::to_string(victims[static_cast<std::size_t>(o)]);
        }
        out += '\n';
    }
    return out;
}

std::string FormatTable(ReportFormat format, const MatchRecord& record, std::string_view file,
                        const std::vector<std::string>& messages) {
    switch (format) {
        case ReportFormat::Text:
            return HasResults(record) ? FormatText(record) : std::string();
        case ReportFormat::Csv:
            return HasResults(record) ? FormatCsv(record) : std::string();
        case ReportFormat::Json:
            return FormatJson(record, file, messages);
    }
    return {};
}

}  // namespace ostrel
