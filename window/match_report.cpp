/*
 * Turns a log into a match report page, writes that page to disk and names the file it goes to.
 * Building and writing are separate steps: the page is finished in memory as one string before a
 * path is needed, and a log without matches ends with no page at all. The cached path reuses the
 * naming function, so both give a log the same file name.
 */
#include "window/match_report.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <vector>

#include "match/match_analysis.h"
#include "report/match_html.h"

namespace ostrel {

std::optional<std::string> BuildMatchReport(const std::string& path, std::string_view file_label,
                                            MessageSink& messages) {
    std::vector<match::Match> matches;
    if (!match::AnalyzeMatchLog(path, file_label, matches, messages)) {
        return std::nullopt;
    }
    if (matches.empty()) {
        messages.ShowMessage(kNoMatchEvents, "Info:", MessageIcon::Information);
        return std::nullopt;
    }
    return FormatMatchHtml(match::Summarize(std::move(matches)));
}

bool WriteMatchReport(const std::string& page, const QString& path, QString& error) {
    // Written beside and renamed into place, so a browser never sees half a page.
    QSaveFile file(path);
    // The three steps run in order and stop at the first failure; a short write counts as one.
    // Without commit the temporary file is dropped and whatever stood at path stays.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(page.data(), static_cast<qint64>(page.size())) !=
            static_cast<qint64>(page.size()) ||
        !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

QString MatchReportFileName(const QString& log_file_name) {
    // Drops the folder and the last suffix only: "a.b.log" gives "a.b-match-report.html".
    return QFileInfo(log_file_name).completeBaseName() + QStringLiteral("-match-report.html");
}

QString CachedMatchReportPath(const QString& log_file_name) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                           QStringLiteral("/reports");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + MatchReportFileName(log_file_name);
}

}  // namespace ostrel
