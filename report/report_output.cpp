#include "report/report_output.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include "results/name_decoding.h"
#include "results/results_table.h"

namespace ostrel {

namespace {

std::string CsvField(std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(field);
    std::string quoted = "\"";
    for (const char c : field) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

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
    for (int o = 1; o <= n; ++o) out += ",vs_" + FormatTwoDigits(o);
    out += '\n';
    for (int p = 1; p <= n; ++p) {
        const auto slot = static_cast<std::size_t>(p);
        out += std::to_string(p) + ',' + CsvField(DecodeName(record.PlayerNames[slot])) + ',' +
               std::to_string(record.Frags[slot] - record.Suicides[slot]) + ',' +
               std::to_string(record.Frags[slot]) + ',' + std::to_string(record.Suicides[slot]);
        const auto victims = CountVictims(record, p);
        for (int o = 1; o <= n; ++o) {
            out += ',' + std::to_string(victims[static_cast<std::size_t>(o)]);
        }
        out += '\n';
    }
    return out;
}

std::string FormatJson(const MatchRecord& record, std::string_view file,
                       const std::vector<std::string>& messages) {
    QJsonArray players;
    if (HasResults(record)) {
        for (int p = 1; p <= record.PlayerCount; ++p) {
            const auto slot = static_cast<std::size_t>(p);
            QJsonArray fragged;
            const auto victims = CountVictims(record, p);
            for (int o = 1; o <= record.PlayerCount; ++o) {
                fragged.append(static_cast<qint64>(victims[static_cast<std::size_t>(o)]));
            }
            players.append(QJsonObject{
                {"number", p},
                {"name", FromUtf8(DecodeName(record.PlayerNames[slot]))},
                {"frags", static_cast<qint64>(record.Frags[slot])},
                {"suicides", static_cast<qint64>(record.Suicides[slot])},
                {"total", static_cast<qint64>(record.Frags[slot] - record.Suicides[slot])},
                {"fragged", fragged},
            });
        }
    }
    QJsonArray shown;
    for (const std::string& message : messages) shown.append(FromUtf8(message));
    const QJsonObject root{
        {"file", FromUtf8(file)},
        {"players", players},
        {"messages", shown},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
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
