// ostrel-report: analyses one Kingpin console log and prints the results table.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/analyze.h"
#include "analysis/app_info.h"
#include "report/report_output.h"

namespace {

constexpr int kExitTable = 0;
constexpr int kExitNoTable = 1;
constexpr int kExitUsage = 2;

// Shows each message on standard error as it comes and keeps it for the JSON output.
class StandardErrorSink final : public ostrel::MessageSink {
  public:
    void ShowMessage(std::string_view text, std::string_view, ostrel::MessageIcon) override {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fputc('\n', stderr);
        shown_.emplace_back(text);
    }
    const std::vector<std::string>& shown() const { return shown_; }

  private:
    std::vector<std::string> shown_;
};

void Write(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

int UsageError(const QString& problem) {
    std::fprintf(stderr, "ostrel-report: %s\nTry 'ostrel-report --help'.\n", qPrintable(problem));
    return kExitUsage;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ostrel-report"));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(
        ostrel::kVersionText.data(), static_cast<qsizetype>(ostrel::kVersionText.size())));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Prints the frags, suicides and totals of every player of a Kingpin console log.\n"
        "Exit status: 0 table printed, 1 no table (see the message), 2 usage error."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption formatOption(
        {QStringLiteral("f"), QStringLiteral("format")},
        QStringLiteral("Output format: text (the window's table), csv or json."),
        QStringLiteral("format"), QStringLiteral("text"));
    parser.addOption(formatOption);
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("The log to analyse, e.g. qconsole.log."));

    if (!parser.parse(QCoreApplication::arguments())) return UsageError(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) parser.showHelp(kExitTable);
    if (parser.isSet(QStringLiteral("version"))) parser.showVersion();

    ostrel::ReportFormat format{};
    if (!ostrel::ParseReportFormat(parser.value(formatOption).toStdString(), format)) {
        return UsageError(QStringLiteral("unknown format '%1'").arg(parser.value(formatOption)));
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1) return UsageError(QStringLiteral("expected exactly one log file"));

    const std::string path = QFile::encodeName(files.first()).toStdString();
    ostrel::MatchRecord record;
    StandardErrorSink messages;
    ostrel::AnalyzeLog(path, record, messages);

    const bool hasTable = ostrel::HasResults(record);
    switch (format) {
        case ostrel::ReportFormat::Text:
            if (hasTable) Write(ostrel::FormatText(record));
            break;
        case ostrel::ReportFormat::Csv:
            if (hasTable) Write(ostrel::FormatCsv(record));
            break;
        case ostrel::ReportFormat::Json:
            Write(ostrel::FormatJson(record, path, messages.shown()));
            break;
    }
    // A table lost on a full disk or a closed pipe is no table: scripts trust the exit status.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "ostrel-report: cannot write the output: %s\n", std::strerror(errno));
        return kExitNoTable;
    }
    return hasTable ? kExitTable : kExitNoTable;
}
