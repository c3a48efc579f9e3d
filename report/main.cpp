// ostrel-report: analyses one Kingpin console log and prints the results table, or with
// --match, the match statistics of one or more logs.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/analyze.h"
#include "analysis/app_info.h"
#include "match/match_analysis.h"
#include "report/match_output.h"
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

// Whether everything written reached its place. A table lost on a full disk or a closed pipe
// is no table: scripts trust the exit status.
bool Flushed() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    std::fprintf(stderr, "ostrel-report: cannot write the output: %s\n", std::strerror(errno));
    return false;
}

// Shows each match as soon as its file has it, and keeps only the totals.
class MatchPrinter final : public ostrel::match::MatchSink {
  public:
    MatchPrinter(ostrel::MatchWriter& writer, std::vector<std::string> hide)
        : writer_(writer), summary_(std::move(hide)) {}

    void Add(ostrel::match::Match&& match) override {
        ++found_;
        if (summary_.Add(match)) Write(writer_.Next(match));
    }

    bool WantsVictims() const override { return writer_.WantsVictims(); }

    std::size_t found() const { return found_; }
    const ostrel::match::MatchSummary& summary() const { return summary_; }

  private:
    ostrel::MatchWriter& writer_;
    ostrel::match::MatchSummary summary_;
    std::size_t found_ = 0;
};

// --match: every file's matches, summed up; unreadable files are named and passed over.
int ReportMatches(const QStringList& files, const ostrel::MatchFormat& format,
                  std::vector<std::string> hide) {
    // A long log's matches make a long output: written in large pieces, not line by line.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    const std::unique_ptr<ostrel::MatchWriter> writer = format.make();
    MatchPrinter printer(*writer, std::move(hide));
    StandardErrorSink messages;
    bool read = false;
    for (const QString& file : files) {
        const std::string path = QFile::encodeName(file).toStdString();
        read = ostrel::match::AnalyzeMatchLog(path, path, printer, messages) || read;
    }
    if (printer.summary().shown() == 0) {
        // Where no file could be read, the messages have said why already.
        if (read) {
            std::fprintf(
                stderr, "ostrel-report: %s\n",
                printer.found() > 0 ? "every player is hidden" : "no kills or deaths found");
        }
        return kExitNoTable;
    }
    Write(writer->End(printer.summary().Totals()));
    return Flushed() ? kExitTable : kExitNoTable;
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
        "With --match, prints the match statistics of one or more logs instead: per map,\n"
        "each player's score, frags, deaths, suicides, K/D, best streak and favourite\n"
        "weapon, then the totals over all of them.\n"
        "Exit status: 0 table printed, 1 no table (see the message), 2 usage error."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption formatOption(
        {QStringLiteral("f"), QStringLiteral("format")},
        QStringLiteral("Output format: text (the window's table), csv or json; with --match: ") +
            QString::fromStdString(ostrel::MatchFormatNames()) + QStringLiteral("."),
        QStringLiteral("format"), QStringLiteral("text"));
    parser.addOption(formatOption);
    const QCommandLineOption matchOption(
        QStringLiteral("match"),
        QStringLiteral("Match statistics of one or more logs, scored as the game scores them."));
    parser.addOption(matchOption);
    const QCommandLineOption hideOption(
        QStringLiteral("hide"),
        QStringLiteral("With --match: leaves out the players whose name matches the pattern "
                       "(*, ?, [...]), e.g. 'KooglepBot_*'. May be given more than once."),
        QStringLiteral("pattern"));
    parser.addOption(hideOption);
    parser.addPositionalArgument(
        QStringLiteral("file"),
        QStringLiteral("The log to analyse, e.g. qconsole.log; with --match, one or more."));

    if (!parser.parse(QCoreApplication::arguments())) return UsageError(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) parser.showHelp(kExitTable);
    if (parser.isSet(QStringLiteral("version"))) parser.showVersion();

    const QStringList files = parser.positionalArguments();
    if (parser.isSet(matchOption)) {
        const ostrel::MatchFormat* matchFormat =
            ostrel::FindMatchFormat(parser.value(formatOption).toStdString());
        if (matchFormat == nullptr) {
            return UsageError(
                QStringLiteral("unknown format '%1'").arg(parser.value(formatOption)));
        }
        if (files.isEmpty()) return UsageError(QStringLiteral("expected at least one log file"));
        std::vector<std::string> hide;
        for (const QString& pattern : parser.values(hideOption))
            hide.push_back(pattern.toStdString());
        return ReportMatches(files, *matchFormat, std::move(hide));
    }
    if (parser.isSet(hideOption)) return UsageError(QStringLiteral("--hide needs --match"));

    ostrel::ReportFormat format{};
    if (!ostrel::ParseReportFormat(parser.value(formatOption).toStdString(), format)) {
        return UsageError(QStringLiteral("unknown format '%1'").arg(parser.value(formatOption)));
    }
    if (files.size() != 1) return UsageError(QStringLiteral("expected exactly one log file"));

    const std::string path = QFile::encodeName(files.first()).toStdString();
    ostrel::MatchRecord record;
    StandardErrorSink messages;
    ostrel::AnalyzeLog(path, record, messages);

    Write(ostrel::FormatTable(format, record, path, messages.shown()));
    if (!Flushed()) return kExitNoTable;
    return ostrel::HasResults(record) ? kExitTable : kExitNoTable;
}
